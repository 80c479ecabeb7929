-- Stage 8.
-- Time points in frames (60 per second), each counted from the previous trigger's release.
local times = {
    66, 76, 89, 69, 82, 63, 76, 89, 230, 82,
    88, 94, 99, 50, 69, 82, 63, 76, 89, 69,
    82, 230, 82, 88, 94, 99, 82, 50, 63, 76,
    89, 69, 82, 63, 76, 230, 82, 88, 94, 99,
    82, 88, 94, 99, 82, 50, 89, 69, 82, 63,
    76, 89, 69, 230, 82, 88, 94, 99, 82, 50,
    82, 63, 76, 89, 69, 82, 63, 230, 82, 88,
    94, 99, 82, 88,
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
