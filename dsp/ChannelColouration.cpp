/*
 * Hands one block's settings to the stages around the network and reports whether their numbers
 * are still finite.
 */
#include "dsp/ChannelColouration.h"

#include "dsp/EngineSettings.h"
#include "dsp/ModelConstants.h"

void ChannelColouration::setup (const EngineSettings& settings) noexcept
{
    const double rate = settings.sampleRate;
    // The centre rises with the COMPRESS value, from about 2458 Hz at 0 to 2828 Hz at 1.
    inputEq.designPeaking (rate, settings.presenceFrequency, settings.presenceDb);
    inputSaturator.setup (rate, settings.curveShape, settings.compressDrive);
    lowShelf.setup (rate, settings.lowShelfAmount, Model::rc200Hz);
    transformerCore.setup (rate, settings.curveShape, settings.compressDrive);
    // Takes the drive itself, where the two front stages take its 0.4 power: 0.01 against about
    // 0.158 at h = 0.
    outputSaturator.setup (rate, settings.saturationDrive, settings.compressDrive);
    highShelf.setup (rate, settings.highShelfAmount, Model::rc10kHz);
    dcBlocker.setup (rate, 0.0, Model::rc5Hz);
}

bool ChannelColouration::isFinite() const noexcept
{
    return inputEq.isFinite() && inputSaturator.isFinite() && lowShelf.isFinite() && transformerCore.isFinite()
           && outputSaturator.isFinite() && highShelf.isFinite() && dcBlocker.isFinite();
}
