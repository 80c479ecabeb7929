-- Stage 4.
-- Time points in frames (60 per second), each counted from the previous trigger's release.
local times = {
    210, 340, 382, 318, 360, 298, 340, 382, 318, 360,
    298, 340, 382, 318, 360, 298, 340, 382, 318, 360,
    298, 340, 382, 318, 230, 262, 280, 298, 315, 262,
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
