-- Stage 7.
-- Time points in frames (60 per second), each counted from the previous trigger's release.
local times = {
    120, 152, 176, 140, 164, 128, 152, 176, 140, 164,
    128, 152, 176, 140, 164, 128, 152, 230, 150, 160,
    170, 180, 150, 90, 176, 140, 164, 128, 152, 176,
    140, 164, 128, 152, 176, 140, 164, 128, 152, 176,
    230, 150, 160, 170, 180, 150, 160, 170, 180, 150,
}

function getTriggerPointCount()
    return 50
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
