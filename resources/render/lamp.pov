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
    #declare LensColour = <0.95, 0.035, 0.02>;
#else
    #declare LensColour = <0.22, 0.012, 0.01>;
#end

// a faceted jewel: rings of flat facets tangent to a dome, with a flat table on top
#declare DomeCentre = <0, 0, 12>;
#declare DomeR = 30;
#declare Lens = intersection {
    #for (ring, 0, 2)
        #declare Tilt = 62 - ring * 19;
        #declare Count = 14 - ring * 3;
        #for (k, 0, Count - 1)
            #declare N = vrotate(<0, 0, -1>, <Tilt, 0, (k + 0.5 * ring) * 360 / Count>);
            plane { N, vdot(N, DomeCentre) + DomeR }
        #end
    #end
    plane { -z, DomeR - DomeCentre.z - 0.6 }
    cylinder { <0, 0, 0>, <0, 0, -40>, 26.5 }
    texture {
        pigment { rgbf <LensColour.x, LensColour.y, LensColour.z, 0.55> }
        finish { ambient 0 diffuse 0.3 specular 0.9 roughness 0.002
                 #if (On) emission 0.35 #else emission 0.0 #end
                 reflection { 0.06, 0.25 fresnel } }
    }
    interior { ior 1.5 }
}
// the bulb behind the jewel
#declare Bulb = sphere { <0, 0, 8>, 19
    texture { pigment { rgb LensColour }
              finish { ambient 0 diffuse 0.3 #if (On) emission 1.05 #else emission 0.0 #end } } }

#if (Shadow)
    union { object { Bezel } object { Lens } object { Bulb } no_image }
    plane { z, 0 pigment { rgb 1 } finish { ambient 0 diffuse 1 } }
#else
    object { Bezel }
    object { Lens }
    object { Bulb }
#end
