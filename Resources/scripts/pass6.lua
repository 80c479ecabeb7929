-- Stage 6.
-- Time points in frames (60 per second), each counted from the previous trigger's release.
local times = {
    180, 249, 285, 231, 267, 213, 249, 285, 231, 267,
    213, 249, 285, 231, 267, 230, 225, 240, 255, 270,
    135, 213, 249, 285, 231, 267, 213, 249, 285, 231,
    267, 213, 249, 285, 231, 267, 230, 225, 240, 255,
    270, 225,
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
