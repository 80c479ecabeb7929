-- Stage 7.
-- Time points in frames (60 per second), each counted from the previous trigger's release.
local times = {
    142, 179, 208, 165, 194, 151, 179, 208, 165, 194,
    151, 179, 208, 165, 194, 151, 179, 230, 177, 189,
    201, 212, 177, 106, 208, 165, 194, 151, 179, 208,
    165, 194, 151, 179, 208, 165, 194, 151, 179, 208,
    230, 177, 189, 201, 212, 177, 189, 201, 212, 177,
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
