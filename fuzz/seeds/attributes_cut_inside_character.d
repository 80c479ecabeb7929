<?xml version="1.0" encoding="UTF-8"?>
<!-- The five upgr!deable attributes of the plane. Element a_id_N holds a_id N (its level key
     is "skill_update_N"). Entry k describes level k + 1: value, value type (0 per cent of a
     base, 1 added to a base, 2 weapon state for the firepower), crystal price, and the text
     shown in the weapon box while the level before it is held. -->
<Attributes>
    <a_id_0
        a_id="0" a_style="0" a_name="水晶加成"
        a_name_pic="ui/weapon/pic_attr_name_0.png" a_icon="ui/weapon/pic_attr_icon_0.png"
        a_level_value_0="5" a_level_value_type_0="1" a_level_dimond_0="200"
        a_le�el_dis_0="水晶加成�过关获得的水晶增加5%"
        a_level_value_1="10" a_level_value_type_1="1" a_level_dimond_1="400"
        a_level_dis_1="水晶加�?�：过关获�