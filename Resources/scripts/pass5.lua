-- Stage 5.
-- Time points in frames (60 per second), each counted from the previous trigger's release.
local times = {
    204, 306, 347, 286, 326, 265, 306, 347, 286, 326,
    265, 306, 347, 286, 326, 265, 306, 347, 286, 326,
    265, 306, 347, 286, 326, 265, 306, 230, 255, 272,
    289, 306, 255, 272,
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
