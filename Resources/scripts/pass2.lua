-- Stage 2.
-- Time points in frames (60 per second), each counted from the previous trigger's release.
local times = {
    210, 388, 430, 368, 410, 346, 388, 430, 368, 410,
    346, 388, 430, 368, 410, 346, 388, 430, 230, 262,
    280, 298, 315, 262,
}

function getTriggerPointCount()
    return 24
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
