<?xml version="1.0" encoding="UTF-8"?>
<!-- Stage 3, boss mode: 10 triggers. -->
<Triggers>
    <Trigger0
        enemy_index="0"
        wave_enemy_count="1"
        g_id_0="0"
        g_enemy_id_0="-1,-1,-1,-1,-1,931,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1"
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
        g_enemy_id_0="202,202,202,202,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1"
        g_enemy_count_0="4"
        g_enemy_born_time_0="0.4"
        g_pos_x_0="-40"
        g_pos_y_0="880"
        g_enemy_dis_0="0"
        trigger_conditions="0" />
    <Trigger2
        enemy_index="0"
        wave_enemy_count="2"
        g_id_0="0"
        g_enemy_id_0="-1,-1,-1,-1,-1,208,208,-1,-1,-1,-1,-1,-1,-1,-1,-1"
        g_enemy_count_0="2"
        g_enemy_born_time_0="0.3"
        g_pos_x_0="360"
        g_pos_y_0="1000"
        g_enemy_dis_0="80"
        trigger_conditions="0" />
    <Trigger3
        enemy_index="0"
        wave_enemy_count="4"
        g_id_0="0"
        g_enemy_id_0="-1,210,-1,-1,-1,210,-1,-1,-1,210,-1,-1,-1,210,-1,-1"
        g_enemy_count_0="4"
        g_enemy_born_time_0="0.0"
        g_pos_x_0="630"
        g_pos_y_0="380"
        g_enemy_dis_0="60"
        trigger_conditions="0" />
    <Trigger4
        enemy_index="0"
        wave_enemy_count="3"
        g_id_0="0"
        g_enemy_id_0="211,211,211,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1"
        g_enemy_count_0="3"
        g_enemy_born_time_0="0.35"
        g_pos_x_0="-60"
        g_pos_y_0="880"
        g_enemy_dis_0="0"
        trigger_conditions="0" />
    <Trigger5
        enemy_index="0"
        wave_enemy_count="3"
        g_id_0="0"
        g_enemy_id_0="212,212,212,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1"
        g_enemy_count_0="3"
        g_enemy_born_time_0="0.35"
        g_pos_x_0="540"
        g_pos_y_0="880"
        g_enemy_dis_0="0"
        trigger_conditions="0" />
    <Trigger6
        enemy_index="0"
        wave_enemy_count="3"
        g_id_0="0"
        g_enemy_id_0="-1,-1,-1,-1,200,200,200,-1,-1,-1,-1,-1,-1,-1,-1,-1"
        g_enemy_count_0="3"
        g_enemy_born_time_0="0.3"
        g_pos_x_0="360"
        g_pos_y_0="1000"
        g_enemy_dis_0="70"
        trigger_conditions="0" />
    <Trigger7
        enemy_index="0"
        wave_enemy_count="3"
        g_id_0="0"
        g_enemy_id_0="203,203,203,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1"
        g_enemy_count_0="3"
        g_enemy_born_time_0="0.4"
        g_pos_x_0="-60"
        g_pos_y_0="640"
        g_enemy_dis_0="0"
        trigger_conditions="0" />
    <Trigger8
        enemy_index="0"
        wave_enemy_count="3"
        g_id_0="0"
        g_enemy_id_0="-1,-1,-1,-1,200,200,200,-1,-1,-1,-1,-1,-1,-1,-1,-1"
        g_enemy_count_0="3"
        g_enemy_born_time_0="0.3"
        g_pos_x_0="120"
        g_pos_y_0="1000"
        g_enemy_dis_0="70"
        trigger_conditions="0" />
    <Trigger9
        enemy_index="0"
        wave_enemy_count="4"
        g_id_0="0"
        g_enemy_id_0="201,201,201,201,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1"
        g_enemy_count_0="4"
        g_enemy_born_time_0="0.4"
        g_pos_x_0="520"
        g_pos_y_0="880"
        g_enemy_dis_0="0"
        trigger_conditions="0" />
</Triggers>
