// TIME CONSTANTS lever: a chrome stem with a black ball riding in a horizontal slot.
// Scene units are artwork pixels of the switch's area (315 x 116), origin at its centre,
// so the camera maps the panel plane onto the 392 x 146 frame as the editor's stretch undoes.
// Declare BallX (frame pixels) for the ball's position, Shadow=1 for the shadow pass.
#version 3.7;
#include "common.inc"

#ifndef (BallX) #declare BallX = 198; #end
#ifndef (Shadow) #declare Shadow = 0; #end

#macro SX(fx) (fx * 315 / 392 - 157.5) #end
#macro SY(fy) (58 - fy * 116 / 146) #end

camera {
    perspective
    location <0, 0, -CameraDistance>
    direction <0, 0, CameraDistance>
    right <315, 0, 0>
    up <0, 116, 0>
}
KeyLights()

#declare Chrome = texture {
    pigment { rgb <0.86, 0.87, 0.89> }
    finish { ambient 0 diffuse 0.2 specular 1.0 roughness 0.012 metallic reflection { 0.75, 0.9 metallic } }
}
#declare BallFinish = texture {
    pigment { rgb <0.012, 0.012, 0.014> }
    finish { ambient 0 diffuse 0.5 specular 0.7 roughness 0.003 reflection { 0.03, 0.12 fresnel } conserve_energy }
}

#declare X0 = SX(81);  #declare X1 = SX(315);
#declare Y0 = SY(67);  #declare Y1 = SY(15);
#declare Round = 9;
#declare Depth = 16;

#macro SlotShape(grow, z0, z1)
    union {
        box { <X0 + Round - grow, Y0 - grow, z0>, <X1 - Round + grow, Y1 + grow, z1> }
        box { <X0 - grow, Y0 + Round - grow, z0>, <X1 + grow, Y1 - Round + grow, z1> }
        cylinder { <X0 + Round, Y0 + Round, z0>, <X0 + Round, Y0 + Round, z1>, Round + grow }
        cylinder { <X1 - Round, Y0 + Round, z0>, <X1 - Round, Y0 + Round, z1>, Round + grow }
        cylinder { <X0 + Round, Y1 - Round, z0>, <X0 + Round, Y1 - Round, z1>, Round + grow }
        cylinder { <X1 - Round, Y1 - Round, z0>, <X1 - Round, Y1 - Round, z1>, Round + grow }
    }
#end

// the panel around the slot shadows the slot's floor and shows in the chrome, but is not drawn
#declare Panel = difference {
    box { <-400, -300, 0>, <400, 300, 4> }
    SlotShape(0, -1, 5)
    pigment { rgb <0.25, 0.29, 0.33> } finish { ambient 0 diffuse 0.7 }
}
#declare Slot = difference {
    SlotShape(0.01, 0, Depth)
    SlotShape(-0.8, -1, Depth - 1.5)
    texture { pigment { rgb 0.012 } finish { ambient 0 diffuse 0.4 } }
}
// the slot's floor, lit through the opening
#declare Floor = box { <X0, Y0, Depth - 1.6>, <X1, Y1, Depth - 1.5>
    texture { pigment { rgb 0.05 } finish { ambient 0 diffuse 0.7 specular 0.05 roughness 0.1 } } }

// stem: rising from a dark carriage low in the slot, leaning up towards the viewer
#declare BallZ = -36;
#declare BallR = 12;
#declare Magnify = CameraDistance / (CameraDistance + BallZ);
#declare BallPos = <SX(BallX) / Magnify, SY(25) / Magnify, BallZ>;
#declare BaseY = SY(57);
#declare BasePos = <BallPos.x, BaseY, 8>;
#declare Carriage = texture {
    pigment { rgb 0.05 }
    finish { ambient 0 diffuse 0.6 specular 0.3 roughness 0.03 }
}
#declare Lever = union {
    // carriage: a rounded block riding in the slot, with a chrome boss the stem screws into
    intersection {
        box { <-10, -15, -3>, <10, 15, 12> }
        cylinder { <0, 0, -40>, <0, 0, 40>, 16 }
        translate <BasePos.x, SY(41), 4>
        texture { Carriage }
    }
    sphere { <BasePos.x, BaseY, 0>, 6.2 texture { Chrome } }
    cone { BasePos, 4.6, BallPos, 3.0 texture { Chrome } }
    sphere { BallPos, BallR texture { BallFinish } }
}

#if (Shadow)
    object { Lever no_image }
    object { Panel pigment { rgb 1 } finish { ambient 0 diffuse 1 } }
#else
    object { Panel no_image }
    object { Slot }
    object { Floor }
    object { Lever }
#end
