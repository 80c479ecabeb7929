-- Stage 8.
-- Time points in frames (60 per second), each counted from the previous trigger's release.
local times = {
    74, 86, 100, 78, 93, 71, 86, 100, 230, 93,
    99, 105, 112, 56, 78, 93, 71, 86, 100, 78,
    93, 230, 93, 99, 105, 112, 93, 56, 71, 86,
    100, 78, 93, 71, 86, 230, 93, 99, 105, 112,
    93, 99, 105, 112, 93, 56, 100, 78, 93, 71,
    86, 100, 78, 230, 93, 99, 105, 112, 93, 56,
    93, 71, 86, 100, 78, 93, 71, 230, 93, 99,
    105, 112, 93, 99,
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
