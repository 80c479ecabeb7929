-- Stage 6.
-- Time points in frames (60 per second), each counted from the previous trigger's release.
local times = {
    108, 149, 171, 139, 160, 128, 149, 171, 139, 160,
    128, 149, 171, 139, 160, 230, 135, 144, 153, 162,
    81, 128, 149, 171, 139, 160, 128, 149, 171, 139,
    160, 128, 149, 171, 139, 160, 230, 135, 144, 153,
    162, 135,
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
