/*
 * Turns an ease value into a fixed text through a single switch, with one case for each named ease
 * and a question mark for anything else.
 */
#pragma once
// The eases by name ("OutQuad"), for the tween tests' tables: they label each case and pair the
// In, Out and InOut forms of a curve by their names.

#include "engine/tween/Ease.h"

// Returns a string literal, so the pointer is not null, stays valid for the whole run and must not
// be freed. Being inline lets several test sources include the header without clashing
// definitions.
inline const char* EaseName(engine::Ease ease) {
    // There is no default case, which lets compilers that check switches over enums report an ease
    // without a name. A new ease needs a case here whose text matches its enumerator, since the
    // pairing goes by that text.
    switch (ease) {
        case engine::Ease::Linear:
            return "Linear";
        case engine::Ease::InSine:
            return "InSine";
        case engine::Ease::OutSine:
            return "OutSine";
        // The InOut names also begin with "In", so code that takes a name apart has to test for
        // "InOut" first.
        case engine::Ease::InOutSine:
            return "InOutSine";
        case engine::Ease::InQuad:
            return "InQuad";
        case engine::Ease::OutQuad:
            return "OutQuad";
        case engine::Ease::InOutQuad:
            return "InOutQuad";
        case engine::Ease::InCubic:
            return "InCubic";
        case engine::Ease::OutCubic:
            return "OutCubic";
        case engine::Ease::InOutCubic:
            return "InOutCubic";
        case engine::Ease::InQuart:
            return "InQuart";
        case engine::Ease::OutQuart:
            return "OutQuart";
        case engine::Ease::InOutQuart:
            return "InOutQuart";
        case engine::Ease::InQuint:
            return "InQuint";
        case engine::Ease::OutQuint:
            return "OutQuint";
        case engine::Ease::InOutQuint:
            return "InOutQuint";
        case engine::Ease::InExpo:
            return "InExpo";
        case engine::Ease::OutExpo:
            return "OutExpo";
        case engine::Ease::InOutExpo:
            return "InOutExpo";
        case engine::Ease::InCirc:
            return "InCirc";
        case engine::Ease::OutCirc:
            return "OutCirc";
        case engine::Ease::InOutCirc:
            return "InOutCirc";
        case engine::Ease::InElastic:
            return "InElastic";
        case engine::Ease::OutElastic:
            return "OutElastic";
        case engine::Ease::InOutElastic:
            return "InOutElastic";
        case engine::Ease::InBack:
            return "InBack";
        case engine::Ease::OutBack:
            return "OutBack";
        case engine::Ease::InOutBack:
            return "InOutBack";
        case engine::Ease::InBounce:
            return "InBounce";
        case engine::Ease::OutBounce:
            return "OutBounce";
        case engine::Ease::InOutBounce:
            return "InOutBounce";
        case engine::Ease::Flash:
            return "Flash";
        case engine::Ease::InFlash:
            return "InFlash";
        case engine::Ease::OutFlash:
            return "OutFlash";
        case engine::Ease::InOutFlash:
            return "InOutFlash";
    }
    // Reached for a value without a case. Such values all share this label, so they cannot be told
    // apart or paired by name.
    return "?";
}
