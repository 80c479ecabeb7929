-- Stage 4.
-- Time points in frames (60 per second), each counted from the previous trigger's release.
local times = {
    198, 320, 360, 300, 340, 280, 320, 360, 300, 340,
    280, 320, 360, 300, 340, 280, 320, 360, 300, 340,
    280, 320, 360, 300, 230, 248, 264, 280, 297, 248,
}

function getTriggerPointCount()
    return 30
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
