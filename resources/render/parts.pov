// Small metal parts of the panel, seen straight on under the common lights:
// Part=1 a slotted chrome screw (units: artwork pixels, head radius 11),
// Part=2 the piano hinge along the bottom edge (Length long, radius 9.5).
#version 3.7;
#include "common.inc"

#ifndef (Part) #declare Part = 1; #end
#ifndef (Turn) #declare Turn = 0; #end

#declare Chrome = texture {
    pigment { rgb <0.62, 0.63, 0.65> }
    normal { bumps 0.04 scale 2 }
    finish { ambient 0 diffuse 0.3 specular 0.5 roughness 0.02 metallic
             reflection { 0.45, 0.7 metallic } }
}

#declare Nickel = texture {
    pigment { rgb <0.45, 0.45, 0.44> }
    normal { bumps 0.03 scale <8, 1, 1> }
    finish { ambient 0 diffuse 0.35 specular 0.5 roughness 0.02 metallic reflection { 0.25, 0.4 metallic } }
}

#if (Part = 1)
    camera { orthographic location <0, 0, -500> direction z right <32, 0, 0> up <0, 32, 0> }
    KeyLights()
    difference {
        intersection {
            sphere { <0, 0, 19>, 24 }
            cylinder { <0, 0, 0.1>, <0, 0, -10>, 11 }
        }
        box { <-12, -1.7, -8>, <12, 1.7, -2.2> rotate z * Turn
              texture { pigment { rgb 0.04 } finish { ambient 0 diffuse 0.5 } } }
        texture { Chrome }
    }
    torus { 11, 0.6 rotate x * 90 translate z * -0.3 texture { Chrome } }
#else
    // Part 2: the whole hinge row, Length long, made of Knuckles alternating knuckles
    #ifndef (Length) #declare Length = 1117; #end
    #declare Knuckles = 31;
    #declare Step = Length / Knuckles;
    camera { orthographic location <0, 0, -500> direction z right <Length, 0, 0> up <0, 32, 0> }
    KeyLights()
    #for (i, 0, Knuckles - 1)
        #declare X0 = -Length / 2 + i * Step + 0.9;
        #declare X1 = X0 + Step - 1.8;
        union {
            cylinder { <X0 + 1.2, 0, 0>, <X1 - 1.2, 0, 0>, 9.5 }
            torus { 8.3, 1.2 rotate z * 90 translate x * (X0 + 1.2) }
            torus { 8.3, 1.2 rotate z * 90 translate x * (X1 - 1.2) }
            texture { Nickel }
            // the two leaves' knuckles differ slightly, as pressed steel does
            #if (mod(i, 2) = 1) scale <1, 0.97, 0.97> #end
        }
    #end
    // the pin, showing in the gaps
    cylinder { <-Length / 2, 0, 0>, <Length / 2, 0, 0>, 3 texture { pigment { rgb 0.05 } finish { ambient 0 diffuse 0.5 } } }
#end
