-- Plane parameters, one function per plane type. Every plane starts below the screen
-- (the battle flies it up by 400 points), so the appear point sets where it comes to rest.
-- Hit points are what the HUD shows; a hit is absorbed while shield charges remain.

local function params(id, hp, blockW, blockH)
    return {
        player_id = id,
        player_appear_x = 240,
        player_appear_y = -250,
        player_life_count = 3,
        player_hp = hp,
        player_bullet_type = id,
        player_bullet_id = 0,
        player_block_w = blockW,
        player_block_h = blockH,
    }
end

-- Plane 0: balanced twin guns.
function getPlayer0Params()
    return params(0, 300, 35, 50)
end

-- Plane 1: spread guns and homing missiles; light, a little smaller.
function getPlayer1Params()
    return params(1, 260, 32, 46)
end

-- Plane 2: laser guns; heavy.
function getPlayer2Params()
    return params(2, 360, 38, 52)
end

-- Plane 3: all-rounder with missiles.
function getPlayer3Params()
    return params(3, 320, 35, 50)
end
