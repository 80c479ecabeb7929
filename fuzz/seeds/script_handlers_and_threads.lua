-- Tricks that once escaped the instruction limit: a looping error handler, threads that each
-- got a budget of their own, and globals whose look-ups run script code.
function getTriggerPointCount() return 3 end
function getBossTotal() return 1 end
function getPlayer0Params() return { player_hp = 300, player_block_w = 35 } end
function getPoints()
    local points = {}
    local step = coroutine.wrap(function()
        for i = 0, 2 do coroutine.yield(i) end
    end)
    for _ = 0, 2 do
        local i = step()
        points["time" .. i] = 60 * (i + 1)
    end
    xpcall(function() error("x") end, function(e) return e end)
    return points
end
setmetatable(_G, { __index = function(t, k) return nil end, __newindex = function(t, k, v) rawset(t, k, v) end })
