-- Stage 2.
-- Time points in frames (60 per second), each counted from the previous trigger's release.
local times = {
    198, 366, 406, 346, 386, 327, 366, 406, 346, 386,
    327, 366, 406, 346, 386, 327, 366, 406, 230, 248,
    264, 280, 297, 248,
}

function getTriggerPointCount()
    return 24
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
