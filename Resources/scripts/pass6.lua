-- Stage 6.
-- Time points in frames (60 per second), each counted from the previous trigger's release.
local times = {
    150, 208, 238, 192, 222, 178, 208, 238, 192, 222,
    178, 208, 238, 192, 222, 230, 188, 200, 212, 225,
    112, 178, 208, 238, 192, 222, 178, 208, 238, 192,
    222, 178, 208, 238, 192, 222, 230, 188, 200, 212,
    225, 188,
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
