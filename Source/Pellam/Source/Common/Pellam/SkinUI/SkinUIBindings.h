#pragma once

#include "Pellam/AppEngine/TConnectCommand.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/IDisconnect.h"
#include "Pellam/SkinUI/CSkinUIElementsHandler.h"
#include "Pellam/SkinUI/ISkinUI.h"

#include <string>
#include <type_traits>

namespace Pellam::Containers
{
    class IConstNamedAttributes;
}

namespace Pellam::AppEngine
{
    // The name of the attribute that carries an identifier: prefix + name, except that for "action_id" the
    // attribute prefix + "action" wins when the element has it.
    std::string GetBindingAttributeName(const Containers::IConstNamedAttributes& attributes, const char* prefix,
                                        const char* name);
    // The identifier that attribute holds; null when the element has none.
    const char* ReadBindingId(const Containers::IConstNamedAttributes& attributes, const char* prefix,
                              const char* name);

    // Binds a widget (or the control part of one) to the model object named by id once the whole document is read:
    // the binding is queued on the model factory's link list, where it looks id up as an I in the skin's objects
    // dictionary and hands the object to the target's connect operation (through the target's table when that is
    // virtual); a missing identifier, or an object of another kind, is logged and fails the load, and every other
    // binding still runs. A target that can let go of its object is disconnected when the skin is, so that it
    // never refers to an object the model has deleted. The target must outlive the skin's disconnection.
    template <class I, class Target, class Argument, class R>
    void QueueBinding(CSkinUIElementsHandler& handler, Target& target, R (Target::*connect)(Argument), const char* id)
    {
        static_assert(std::is_same_v<std::remove_cv_t<std::remove_pointer_t<std::remove_reference_t<Argument>>>,
                                     std::remove_cv_t<I>>,
                      "the connect operation takes the looked-up interface");
        CSkinModelFactory& model = handler.GetModelFactory();
        model.AddLinkCommand(
            new TConnectCommandBase<Target, I, Argument, R>(model.GetObjectsDictionary(), &target, connect, id));
        if constexpr (std::is_base_of_v<Core::IDisconnect, Target>)
        {
            if (ISkinUI* skinUI = handler.GetSkinUI())
                skinUI->AddDisconnectCommand(
                    new Core::TCommand<Core::IDisconnect>(static_cast<Core::IDisconnect*>(&target),
                                                          &Core::IDisconnect::Disconnect));
        }
    }

    // The same with the identifier read from the element (see GetBindingAttributeName).
    template <class I, class Target, class Argument, class R>
    void QueueAttributeBinding(CSkinUIElementsHandler& handler, Target& target, R (Target::*connect)(Argument),
                               const Containers::IConstNamedAttributes& attributes, const char* prefix,
                               const char* name)
    {
        QueueBinding<I>(handler, target, connect, ReadBindingId(attributes, prefix, name));
    }
} // namespace Pellam::AppEngine
