/*
 * Forwards the host's factory calls to JUCE's factory, but wraps each edit controller made here in
 * an EditControllerShell. The constructor records which class IDs are controllers, and
 * createInstance checks the requested ID against that list. forHost's callers share one
 * reference-counted object, which deletes itself with its last reference.
 */
#include "vst3/FactoryShell.h"

#include "vst3/EditControllerShell.h"

#include <algorithm>

using namespace Steinberg;

FactoryShell* FactoryShell::instance = nullptr;

// makeJuceFactory runs only when no shell is alive. A new shell needs no addRef, as its count
// starts at 1.
IPluginFactory* FactoryShell::forHost (IPluginFactory*(PLUGIN_API* makeJuceFactory)())
{
    if (instance == nullptr)
        instance = new FactoryShell (makeJuceFactory());
    else
        instance->addRef();
    return instance;
}

// The false makes factory take over the reference that came with juceFactory instead of adding
// another. factory2 and factory3 stay null if JUCE's factory lacks those interfaces.
FactoryShell::FactoryShell (IPluginFactory* juceFactory)
    : factory (juceFactory, false), factory2 (juceFactory), factory3 (juceFactory)
{
    for (int32 index = 0; index < factory->countClasses(); ++index)
    {
        PClassInfo info {};
        if (factory->getClassInfo (index, &info) == kResultOk && std::strcmp (info.category, kVstComponentControllerClass) == 0)
            controllerClasses.push_back (FUID::fromTUID (info.cid));
    }
}

FactoryShell::~FactoryShell()
{
    instance = nullptr;
}

tresult PLUGIN_API FactoryShell::queryInterface (const TUID interfaceId, void** object)
{
    using namespace FUnknownPrivate;
    // The newer interfaces are offered only if JUCE's factory has them, since the methods they add
    // call straight through factory2 and factory3.
    const bool offered = iidEqual (interfaceId, FUnknown::iid) || iidEqual (interfaceId, IPluginFactory::iid)
                         || (iidEqual (interfaceId, IPluginFactory2::iid) && factory2 != nullptr)
                         || (iidEqual (interfaceId, IPluginFactory3::iid) && factory3 != nullptr);
    if (! offered)
    {
        *object = nullptr;
        return kNoInterface;
    }
    addRef();
    *object = static_cast<IPluginFactory3*> (this);
    return kResultOk;
}

uint32 PLUGIN_API FactoryShell::addRef()
{
    return ++references;
}

uint32 PLUGIN_API FactoryShell::release()
{
    // Kept in a local because no member may be read after delete this.
    const auto left = --references;
    if (left == 0)
        delete this;
    return left;
}

tresult PLUGIN_API FactoryShell::getFactoryInfo (PFactoryInfo* info) { return factory->getFactoryInfo (info); }
int32 PLUGIN_API FactoryShell::countClasses() { return factory->countClasses(); }
tresult PLUGIN_API FactoryShell::getClassInfo (int32 index, PClassInfo* info) { return factory->getClassInfo (index, info); }
tresult PLUGIN_API FactoryShell::getClassInfo2 (int32 index, PClassInfo2* info) { return factory2->getClassInfo2 (index, info); }
tresult PLUGIN_API FactoryShell::getClassInfoUnicode (int32 index, PClassInfoW* info) { return factory3->getClassInfoUnicode (index, info); }
tresult PLUGIN_API FactoryShell::setHostContext (FUnknown* context) { return factory3->setHostContext (context); }

tresult PLUGIN_API FactoryShell::createInstance (FIDString cid, FIDString interfaceId, void** object)
{
    if (! isControllerClass (cid))
        return factory->createInstance (cid, interfaceId, object);

    *object = nullptr;
    void* made = nullptr;
    // Asks for IEditController whatever the host wanted, since that is what the shell wraps.
    const auto result = factory->createInstance (cid, Vst::IEditController::iid, &made);
    if (result != kResultOk || made == nullptr)
        return result;

    // owned drops the shell's first reference on return, so the one that queryInterface hands out
    // is what keeps it alive.
    const auto shell = owned (new EditControllerShell (static_cast<Vst::IEditController*> (made)));
    return shell->queryInterface (reinterpret_cast<const char*> (interfaceId), object);
}

bool FactoryShell::isControllerClass (FIDString cid) const
{
    if (cid == nullptr)
        return false;
    const auto wanted = FUID::fromTUID (reinterpret_cast<const char*> (cid));
    return std::find (controllerClasses.begin(), controllerClasses.end(), wanted) != controllerClasses.end();
}
