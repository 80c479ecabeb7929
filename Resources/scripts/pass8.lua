-- Stage 8.
-- Time points in frames (60 per second), each counted from the previous trigger's release.
local times = {
    90, 104, 122, 94, 112, 86, 104, 122, 230, 112,
    120, 128, 135, 68, 94, 112, 86, 104, 122, 94,
    112, 230, 112, 120, 128, 135, 112, 68, 86, 104,
    122, 94, 112, 86, 104, 230, 112, 120, 128, 135,
    112, 120, 128, 135, 112, 68, 122, 94, 112, 86,
    104, 122, 94, 230, 112, 120, 128, 135, 112, 68,
    112, 86, 104, 122, 94, 112, 86, 230, 112, 120,
    128, 135, 112, 120,
}

function getTriggerPointCount()
    return 74
end

function getBossTotal()
    return 5
end

function getPoints()
    local points = {}
    for i, t in ipairs(times) do
        points["time" .. (i - 1)] = t
    end
    return points
end
