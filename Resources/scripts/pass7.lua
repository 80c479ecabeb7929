-- Stage 7.
-- Time points in frames (60 per second), each counted from the previous trigger's release.
local times = {
    130, 164, 190, 151, 177, 138, 164, 190, 151, 177,
    138, 164, 190, 151, 177, 138, 164, 230, 162, 173,
    184, 194, 162, 97, 190, 151, 177, 138, 164, 190,
    151, 177, 138, 164, 190, 151, 177, 138, 164, 190,
    230, 162, 173, 184, 194, 162, 173, 184, 194, 162,
}

function getTriggerPointCount()
    return 50
end

function getBossTotal()
    return 2
end

function getPoints()
    local points = {}
    for i, t in ipairs(times) do
        points["time" .. (i - 1)] = t
    end
    return points
end
