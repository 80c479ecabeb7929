-- Library calls whose own work is large: patterns, repetition, sorting, long strings.
local s = string.rep("ab", 64)
local n = select(2, s:gsub("a", "b"))
for w in s:gmatch("%a+") do n = n + #w end
local t = { s:byte(1, 32) }
table.sort(t)
table.sort(t, function(a, b) return a > b end)
local found = string.find(s, "^(a-)(b*)%1$") or 0
function getTriggerPointCount() return 2 + found % 2 end
function getBossTotal() return #t % 3 end
function getPlayer1Params() return { player_hp = n, player_block_h = #(s .. s) } end
function getPoints() return { time0 = n, time1 = -1 } end
