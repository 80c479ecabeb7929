-- Stage 1.
-- Time points in frames (60 per second), each counted from the previous trigger's release.
local times = {
    186, 366, 403, 347, 384, 329, 366, 403, 230, 232,
    140, 347, 384, 329, 366, 403, 347, 384, 230, 232,
    248, 264, 279,
}

function getTriggerPointCount()
    return 23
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
