-- Stage 3.
-- Time points in frames (60 per second), each counted from the previous trigger's release.
local times = {
    204, 354, 394, 333, 374, 313, 354, 394, 333, 374,
    313, 354, 394, 333, 374, 313, 354, 394, 333, 374,
    313, 230, 255, 272, 289, 306, 255, 272, 289, 306,
    255,
}

function getTriggerPointCount()
    return 31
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
