-- Stage 8.
-- Time points in frames (60 per second), each counted from the previous trigger's release.
local times = {
    120, 138, 162, 126, 150, 114, 138, 162, 230, 150,
    160, 170, 180, 90, 126, 150, 114, 138, 162, 126,
    150, 230, 150, 160, 170, 180, 150, 90, 114, 138,
    162, 126, 150, 114, 138, 230, 150, 160, 170, 180,
    150, 160, 170, 180, 150, 90, 162, 126, 150, 114,
    138, 162, 126, 230, 150, 160, 170, 180, 150, 90,
    150, 114, 138, 162, 126, 150, 114, 230, 150, 160,
    170, 180, 150, 160,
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
