<?xml version="1.0" encoding="UTF-8"?>
<!-- The five upgradeable attributes of the plane. Element a_id_N holds a_id N (its level key
     is "skill_update_N"). Entry k describes level k + 1: value, value type (0 per cent of a
     base, 1 added to a base, 2 weapon state for the firepower), crystal price, and the text
     shown in the weapon box while the level before it is held. -->
<Attributes>
    <a_id_0
        a_id="0" a_style="0" a_name="水晶加成"
        a_name_pic="ui/weapon/pic_attr_name_0.png" a_icon="ui/weapon/pic_attr_icon_0.png"
        a_level_value_0="5" a_level_value_type_0="1" a_level_dimond_0="200"
        a_level_dis_0="水晶加成：过关获得的水晶增加5%"
        a_level_value_1="10" a_level_value_type_1="1" a_level_dimond_1="400"
        a_level_dis_1="水晶加成：过关获得的水晶增加10%"
        a_level_value_2="15" a_level_value_type_2="1" a_level_dimond_2="700"
        a_level_dis_2="水晶加成：过关获得的水晶增加15%"
        a_level_value_3="20" a_level_value_type_3="1" a_level_dimond_3="1100"
        a_level_dis_3="水晶加成：过关获得的水晶增加20%"
        a_level_value_4="30" a_level_value_type_4="1" a_level_dimond_4="1800"
        a_level_dis_4="水晶加成：过关获得的水晶增加30%"
        a_level_value_5="40" a_level_value_type_5="1" a_level_dimond_5="3000"
        a_level_dis_5="水晶加成：过关获得的水晶增加40%" />
    <a_id_1
        a_id="1" a_style="1" a_name="火力"
        a_name_pic="ui/weapon/pic_attr_name_1.png" a_icon="ui/weapon/pic_attr_icon_1.png"
        a_level_value_0="1" a_level_value_type_0="2" a_level_dimond_0="300"
        a_level_dis_0="火力：出击时主炮直接升到一级"
        a_level_value_1="10" a_level_value_type_1="0" a_level_dimond_1="500"
        a_level_dis_1="火力：子弹攻击力提升10%"
        a_level_value_2="2" a_level_value_type_2="2" a_level_dimond_2="800"
        a_level_dis_2="火力：出击时主炮直接升到二级"
        a_level_value_3="20" a_level_value_type_3="0" a_level_dimond_3="1200"
        a_level_dis_3="火力：子弹攻击力提升20%"
        a_level_value_4="3" a_level_value_type_4="2" a_level_dimond_4="2000"
        a_level_dis_4="火力：出击时主炮直接升到三级"
        a_level_value_5="35" a_level_value_type_5="0" a_level_dimond_5="3000"
        a_level_dis_5="火力：子弹攻击力提升35%" />
    <a_id_2
        a_id="2" a_style="2" a_name="暴走"
        a_name_pic="ui/weapon/pic_attr_name_2.png" a_icon="ui/weapon/pic_attr_icon_2.png"
        a_level_value_0="1" a_level_value_type_0="1" a_level_dimond_0="200"
        a_level_dis_0="暴走：暴走状态持续4秒"
        a_level_value_1="2" a_level_value_type_1="1" a_level_dimond_1="400"
        a_level_dis_1="暴走：暴走状态持续5秒"
        a_level_value_2="3" a_level_value_type_2="1" a_level_dimond_2="700"
        a_level_dis_2="暴走：暴走状态持续6秒"
        a_level_value_3="4" a_level_value_type_3="1" a_level_dimond_3="1100"
        a_level_dis_3="暴走：暴走状态持续7秒"
        a_level_value_4="5" a_level_value_type_4="1" a_level_dimond_4="1800"
        a_level_dis_4="暴走：暴走状态持续8秒"
        a_level_value_5="6" a_level_value_type_5="1" a_level_dimond_5="3000"
        a_level_dis_5="暴走：暴走状态持续9秒" />
    <a_id_3
        a_id="3" a_style="3" a_name="必杀"
        a_name_pic="ui/weapon/pic_attr_name_3.png" a_icon="ui/weapon/pic_attr_icon_3.png"
        a_level_value_0="1" a_level_value_type_0="1" a_level_dimond_0="250"
        a_level_dis_0="必杀：轰炸机支援持续4秒"
        a_level_value_1="2" a_level_value_type_1="1" a_level_dimond_1="450"
        a_level_dis_1="必杀：轰炸机支援持续5秒"
        a_level_value_2="3" a_level_value_type_2="1" a_level_dimond_2="750"
        a_level_dis_2="必杀：轰炸机支援持续6秒"
        a_level_value_3="4" a_level_value_type_3="1" a_level_dimond_3="1200"
        a_level_dis_3="必杀：轰炸机支援持续7秒"
        a_level_value_4="5" a_level_value_type_4="1" a_level_dimond_4="1900"
        a_level_dis_4="必杀：轰炸机支援持续8秒"
        a_level_value_5="6" a_level_value_type_5="1" a_level_dimond_5="3000"
        a_level_dis_5="必杀：轰炸机支援持续9秒" />
    <a_id_4
        a_id="4" a_style="4" a_name="僚机"
        a_name_pic="ui/weapon/pic_attr_name_4.png" a_icon="ui/weapon/pic_attr_icon_4.png"
        a_level_value_0="2" a_level_value_type_0="1" a_level_dimond_0="300"
        a_level_dis_0="僚机：出击时携带两架僚机"
        a_level_value_1="10" a_level_value_type_1="0" a_level_dimond_1="500"
        a_level_dis_1="僚机：僚机攻击力提升10%"
        a_level_value_2="4" a_level_value_type_2="1" a_level_dimond_2="800"
        a_level_dis_2="僚机：出击时携带四架僚机"
        a_level_value_3="20" a_level_value_type_3="0" a_level_dimond_3="1200"
        a_level_dis_3="僚机：僚机攻击力提升20%"
        a_level_value_4="6" a_level_value_type_4="1" a_level_dimond_4="2000"
        a_level_dis_4="僚机：出击时携带六架僚机"
        a_level_value_5="35" a_level_value_type_5="0" a_level_dimond_5="3000"
        a_level_dis_5="僚机：僚机攻击力提升35%" />
</Attributes>
