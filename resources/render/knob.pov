// Black fluted knob with a cream pointer, seen straight on, lit from the upper left.
// Scene units are artwork pixels; the knob turns about the origin. The camera maps the
// panel plane (z = 0) onto the 234 x 226 area the frame is stretched into, so a circle
// on the panel comes out squeezed in the frame exactly as the stretch undoes it.
// Declare Shadow=1 to render only the shadow the knob casts on a white panel.
#version 3.7;
#include "common.inc"

#ifndef (Shadow) #declare Shadow = 0; #end
#declare Turn = -150 + 300 * clock / 143;   // degrees clockwise from straight up

camera {
    perspective
    location <0, 0, -CameraDistance>
    direction <0, 0, CameraDistance>
    right <234, 0, 0>
    up <0, 226, 0>
}

KeyLights()

#declare Bakelite = texture {
    pigment { rgb <0.014, 0.014, 0.016> }
    normal { granite 0.015 scale 30 }
    finish { ambient 0 diffuse 0.55 specular 0.55 roughness 0.004
             reflection { 0.015, 0.09 fresnel } conserve_energy }
}
#declare Cream = texture {
    pigment { rgb <0.93, 0.86, 0.68> }
    finish { ambient 0 emission 0.04 diffuse 0.85 specular 0.25 roughness 0.02 }
}

#declare SkirtR = 74;
#declare BodyR = 54;
#declare TopZ = -44;

#declare Knob = union {
    // skirt: a low disc with a rounded rim, its top falling slightly towards the rim
    difference {
        union {
            cylinder { <0, 0, 0>, <0, 0, -7>, SkirtR }
            torus { SkirtR - 4, 4 rotate x * 90 translate z * -8 }
            cone { <0, 0, -8>, SkirtR - 4, <0, 0, -13>, BodyR + 4 }
            cylinder { <0, 0, -8>, <0, 0, -12>, SkirtR - 4 }
        }
        // the skirt's pointer groove, filled in cream below
        box { <-2.6, BodyR + 6, -20>, <2.6, SkirtR - 6, -10.2> }
    }
    object { box { <-2.6, BodyR + 6, -11.5>, <2.6, SkirtR - 6, -10.6> } texture { Cream } }
    // fluted body
    difference {
        cylinder { <0, 0, -12>, <0, 0, TopZ + 4>, BodyR }
        #for (i, 0, 35)
            cylinder { <0, BodyR + 2.2, -11>, <0, BodyR + 2.2, TopZ + 2>, 3.6 rotate z * i * 10 }
        #end
    }
    // top cap with a rounded edge and a slight dome
    torus { BodyR - 4.5, 4.5 rotate x * 90 translate z * (TopZ + 4.5) }
    cylinder { <0, 0, TopZ + 4.5>, <0, 0, TopZ>, BodyR - 4.5 }
    intersection {
        sphere { <0, 0, 900 + TopZ - 1.5>, 900 }
        cylinder { <0, 0, TopZ + 1>, <0, 0, TopZ - 3>, BodyR - 4.5 }
    }
    texture { Bakelite }
}

#declare Pointer = union {
    box { <-2.4, 10, -0.6>, <2.4, BodyR - 7, 0.6> }
    cylinder { <0, 10, -0.6>, <0, 10, 0.6>, 2.4 }
    texture { Cream }
    translate z * (TopZ - 1.2)
}

#if (Shadow)
    union { object { Knob } object { Pointer } no_image rotate z * -Turn }
    plane { z, 0 pigment { rgb 1 } finish { ambient 0 emission 0 diffuse 1 } }
#else
    union { object { Knob } object { Pointer } rotate z * -Turn }
#end
