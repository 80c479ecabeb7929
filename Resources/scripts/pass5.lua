-- Stage 5.
-- Time points in frames (60 per second), each counted from the previous trigger's release.
local times = {
    216, 324, 367, 302, 346, 281, 324, 367, 302, 346,
    281, 324, 367, 302, 346, 281, 324, 367, 302, 346,
    281, 324, 367, 302, 346, 281, 324, 230, 270, 288,
    306, 324, 270, 288,
}

function getTriggerPointCount()
    return 34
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
