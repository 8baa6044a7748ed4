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
    pigment { rgb <0.022, 0.022, 0.025> }
    finish { ambient 0 diffuse 0.6 specular 0.45 roughness 0.02
             reflection { 0.04, 0.35 fresnel } conserve_energy }
}
#declare Cream = texture {
    pigment { rgb <0.93, 0.86, 0.68> }
    finish { ambient 0 emission 0.12 diffuse 0.85 specular 0.25 roughness 0.02 }
}

#declare SkirtR = 74;
#declare BaseR = 58;     // fluted body, tapering towards the top so the flutes face the camera
#declare TopR = 47;
#declare TopZ = -46;
#declare Flutes = 30;
#declare DomeR = 160;   // the cap's dome meets its rounded edge at TopZ
#declare DomeZ = TopZ + sqrt(DomeR * DomeR - (TopR - 4.5) * (TopR - 4.5));

#declare Knob = union {
    // skirt: a low disc with a rounded rim, its top falling towards the rim
    difference {
        union {
            cylinder { <0, 0, 0>, <0, 0, -6>, SkirtR }
            torus { SkirtR - 4, 4 rotate x * 90 translate z * -7 }
            cone { <0, 0, -7>, SkirtR - 4, <0, 0, -14>, BaseR + 2 }
            cylinder { <0, 0, -6>, <0, 0, -11>, SkirtR - 4 }
        }
        // the skirt's pointer groove, filled in cream below
        box { <-2.6, BaseR + 4, -30>, <2.6, SkirtR - 5, -9.8> }
    }
    object { box { <-2.6, BaseR + 4, -12.5>, <2.6, SkirtR - 5, -9.5> } texture { Cream } }
    // tapered body with rounded flutes cut into its side
    difference {
        cone { <0, 0, -8>, BaseR, <0, 0, TopZ + 4>, TopR }
        #for (i, 0, Flutes - 1)
            cylinder { <0, BaseR + 2.6, -8>, <0, TopR + 2.0, TopZ + 3>, 4.2 rotate z * (i + 0.5) * 360 / Flutes }
        #end
    }
    // top cap: rounded edge and a gentle dome that catches the softbox
    torus { TopR - 4.5, 4.5 rotate x * 90 translate z * (TopZ + 4.5) }
    cylinder { <0, 0, TopZ + 4.5>, <0, 0, TopZ>, TopR - 4.5 }
    intersection {
        sphere { <0, 0, DomeZ>, DomeR }
        cylinder { <0, 0, TopZ + 1>, <0, 0, TopZ - 12>, TopR - 4.5 }
    }
    texture { Bakelite }
}

// pointer line inlaid in the cap, following the dome
#declare Pointer = intersection {
    box { <-2.3, 9, -80>, <2.3, TopR - 7, 0> }
    difference {
        sphere { <0, 0, DomeZ>, DomeR + 0.25 }
        sphere { <0, 0, DomeZ>, DomeR - 0.5 }
    }
    texture { Cream }
}

#if (Shadow)
    union { object { Knob } object { Pointer } no_image rotate z * -Turn }
    plane { z, 0 pigment { rgb 1 } finish { ambient 0 emission 0 diffuse 1 } }
#else
    union { object { Knob } object { Pointer } rotate z * -Turn }
#end
