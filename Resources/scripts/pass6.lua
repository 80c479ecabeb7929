-- Stage 6.
-- Time points in frames (60 per second), each counted from the previous trigger's release.
local times = {
    120, 166, 190, 154, 178, 142, 166, 190, 154, 178,
    142, 166, 190, 154, 178, 230, 150, 160, 170, 180,
    90, 142, 166, 190, 154, 178, 142, 166, 190, 154,
    178, 142, 166, 190, 154, 178, 230, 150, 160, 170,
    180, 150,
}

function getTriggerPointCount()
    return 42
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
