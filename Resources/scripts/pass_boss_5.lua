-- Stage 5, boss mode.
-- Time points in frames (60 per second), each counted from the previous trigger's release.
local times = {
    230, 150, 160, 170, 180, 150, 160,
}

function getTriggerPointCount()
    return 7
end

function getBossTotal()
    return 1
end

function getPoints()
    local points = {}
    for i, t in ipairs(times) do
        points["time" .. (i - 1)] = t
    end
    return points
end
