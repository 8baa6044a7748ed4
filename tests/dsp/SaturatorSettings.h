#pragma once

#include "dsp/EngineSettings.h"

/** The set-up quantities the engine derives for the saturators from the normalised COMPRESS value h. */
struct SaturatorSettings
{
    explicit SaturatorSettings (double h)
    {
        const auto derived = EngineSettings::derive (Timing::slow, 48000.0, h);
        saturationDrive = derived.saturationDrive;
        curveShape = derived.curveShape;
        compressDrive = derived.compressDrive;
    }

    double saturationDrive, curveShape, compressDrive;
};
