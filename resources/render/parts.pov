// Small metal parts of the panel, seen straight on under the common lights:
// Part=1 a slotted chrome screw (units: artwork pixels, head radius 11),
// Part=2 one segment of the piano hinge along the bottom edge (120 long, radius 11).
#version 3.7;
#include "common.inc"

#ifndef (Part) #declare Part = 1; #end
#ifndef (Turn) #declare Turn = 0; #end

#declare Chrome = texture {
    pigment { rgb <0.62, 0.63, 0.65> }
    normal { bumps 0.04 scale 2 }
    finish { ambient 0 diffuse 0.25 specular 0.8 roughness 0.006 metallic
             reflection { 0.45, 0.7 metallic } }
}

#if (Part = 1)
    camera { orthographic location <0, 0, -500> direction z right <32, 0, 0> up <0, 32, 0> }
    KeyLights()
    difference {
        intersection {
            sphere { <0, 0, 14>, 18 }
            cylinder { <0, 0, 0.1>, <0, 0, -10>, 11 }
        }
        box { <-12, -1.4, -8>, <12, 1.4, -1.6> rotate z * Turn }
        texture { Chrome }
    }
    torus { 11, 0.6 rotate x * 90 translate z * -0.3 texture { Chrome } }
#else
    camera { orthographic location <0, 0, -500> direction z right <128, 0, 0> up <0, 32, 0> }
    KeyLights()
    union {
        cylinder { <-60, 0, 0>, <60, 0, 0>, 10.5 }
        torus { 9.7, 0.8 rotate z * 90 translate x * -59.2 }
        torus { 9.7, 0.8 rotate z * 90 translate x * 59.2 }
        texture { Chrome }
        scale <1, 1, 1>
    }
#end
