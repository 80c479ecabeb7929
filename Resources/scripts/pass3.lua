-- Stage 3.
-- Time points in frames (60 per second), each counted from the previous trigger's release.
local times = {
    120, 208, 232, 196, 220, 184, 208, 232, 196, 220,
    184, 208, 232, 196, 220, 184, 208, 232, 196, 220,
    184, 230, 150, 160, 170, 180, 150, 160, 170, 180,
    150,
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
