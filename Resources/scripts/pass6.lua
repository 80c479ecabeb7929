-- Stage 6.
-- Time points in frames (60 per second), each counted from the previous trigger's release.
local times = {
    168, 232, 266, 216, 249, 199, 232, 266, 216, 249,
    199, 232, 266, 216, 249, 230, 210, 224, 238, 252,
    126, 199, 232, 266, 216, 249, 199, 232, 266, 216,
    249, 199, 232, 266, 216, 249, 230, 210, 224, 238,
    252, 210,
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
