// POWER lamp: a red jewel in a chrome bezel. Scene units are pixels of the 127 x 133 image,
// origin at its centre. Declare On=1 for the glowing lamp.
#version 3.7;
#include "common.inc"

#ifndef (On) #declare On = 0; #end
#ifndef (Shadow) #declare Shadow = 0; #end

camera {
    perspective
    location <0, 0, -CameraDistance>
    direction <0, 0, CameraDistance>
    right <127, 0, 0>
    up <0, 133, 0>
}
KeyLights()

#declare Chrome = texture {
    pigment { rgb <0.74, 0.75, 0.77> }
    finish { ambient 0 diffuse 0.15 specular 0.9 roughness 0.004 metallic reflection { 0.55, 0.8 metallic } }
}

#declare Bezel = union {
    difference {
        cylinder { <0, 0, 0>, <0, 0, -8>, 37 }
        cylinder { <0, 0, 1>, <0, 0, -9>, 26 }
    }
    torus { 33, 4 rotate x * 90 translate z * -8 }
    torus { 27, 2.2 rotate x * 90 translate z * -9.5 }
    texture { Chrome }
}

#if (On)
    #declare LensColour = <1.0, 0.10, 0.03>;
#else
    #declare LensColour = <0.30, 0.02, 0.015>;
#end

#declare Lens = intersection {
    sphere { <0, 0, 12>, 30 }
    cylinder { <0, 0, 0>, <0, 0, -30>, 26.5 }
    texture {
        pigment { rgbf <LensColour.x, LensColour.y, LensColour.z, 0.4> }
        normal { crackle 0.9 solid scale 9 }
        finish { ambient 0 diffuse 0.4 specular 0.9 roughness 0.002
                 #if (On) emission 0.85 #else emission 0.0 #end
                 reflection { 0.05, 0.2 fresnel } }
    }
    interior { ior 1.5 }
}
// the bulb behind the jewel
#declare Bulb = sphere { <0, 0, 6>, 18
    texture { pigment { rgb LensColour }
              finish { ambient 0 diffuse 0.3 #if (On) emission 1.6 #else emission 0.0 #end } } }

#if (Shadow)
    union { object { Bezel } object { Lens } object { Bulb } no_image }
    plane { z, 0 pigment { rgb 1 } finish { ambient 0 diffuse 1 } }
#else
    object { Bezel }
    object { Lens }
    object { Bulb }
#end
