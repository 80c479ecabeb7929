<?xml version="1.0" encoding="UTF-8"?>
<!-- Stage 5, boss mode: 7 triggers. -->
<Triggers>
    <Trigger0
        enemy_index="0"
        wave_enemy_count="1"
        g_id_0="0"
        g_enemy_id_0="-1,-1,-1,-1,-1,951,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1"
        g_enemy_count_0="1"
        g_enemy_born_time_0="0.0"
        g_pos_x_0="240"
        g_pos_y_0="1000"
        g_enemy_dis_0="0"
        trigger_conditions="0" />
    <Trigger1
        enemy_index="0"
        wave_enemy_count="4"
        g_id_0="0"
        g_enemy_id_0="-1,310,-1,-1,-1,310,-1,-1,-1,310,-1,-1,-1,310,-1,-1"
        g_enemy_count_0="4"
        g_enemy_born_time_0="0.0"
        g_pos_x_0="630"
        g_pos_y_0="380"
        g_enemy_dis_0="60"
        trigger_conditions="0" />
    <Trigger2
        enemy_index="0"
        wave_enemy_count="3"
        g_id_0="0"
        g_enemy_id_0="311,311,311,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1"
        g_enemy_count_0="3"
        g_enemy_born_time_0="0.35"
        g_pos_x_0="-60"
        g_pos_y_0="880"
        g_enemy_dis_0="0"
        trigger_conditions="0" />
    <Trigger3
        enemy_index="0"
        wave_enemy_count="3"
        g_id_0="0"
        g_enemy_id_0="312,312,312,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1"
        g_enemy_count_0="3"
        g_enemy_born_time_0="0.35"
        g_pos_x_0="540"
        g_pos_y_0="880"
        g_enemy_dis_0="0"
        trigger_conditions="0" />
    <Trigger4
        enemy_index="0"
        wave_enemy_count="3"
        g_id_0="0"
        g_enemy_id_0="-1,-1,-1,-1,300,300,300,-1,-1,-1,-1,-1,-1,-1,-1,-1"
        g_enemy_count_0="3"
        g_enemy_born_time_0="0.3"
        g_pos_x_0="360"
        g_pos_y_0="1000"
        g_enemy_dis_0="70"
        trigger_conditions="0" />
    <Trigger5
        enemy_index="0"
        wave_enemy_count="3"
        g_id_0="0"
        g_enemy_id_0="303,303,303,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1"
        g_enemy_count_0="3"
        g_enemy_born_time_0="0.4"
        g_pos_x_0="-60"
        g_pos_y_0="640"
        g_enemy_dis_0="0"
        trigger_conditions="0" />
    <Trigger6
        enemy_index="0"
        wave_enemy_count="3"
        g_id_0="0"
        g_enemy_id_0="-1,-1,-1,-1,300,300,300,-1,-1,-1,-1,-1,-1,-1,-1,-1"
        g_enemy_count_0="3"
        g_enemy_born_time_0="0.3"
        g_pos_x_0="120"
        g_pos_y_0="1000"
        g_enemy_dis_0="70"
        trigger_conditions="0" />
</Triggers>
