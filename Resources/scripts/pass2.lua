-- Stage 2.
-- Time points in frames (60 per second), each counted from the previous trigger's release.
local times = {
    120, 222, 246, 210, 234, 198, 222, 246, 210, 234,
    198, 222, 246, 210, 234, 198, 222, 246, 230, 150,
    160, 170, 180, 150,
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
