/*
 * Plays the tombstone's landing sound, either directly or when Call is given the operation's name.
 * Without a sound name or a sound manager it stays silent.
 */
#include "path/TombstoneComponent.h"

#include "audio/SoundManager.h"

namespace tw {

void TombstoneComponent::MakeDropSound() {
    if (sfxName.empty()) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->Play(sfxName);
}

void TombstoneComponent::VisitFields(FieldVisitor& v) {
    v.Field("animator", animator);
    v.Field("sfxName", sfxName);
}

bool TombstoneComponent::Call(std::string_view operation) {
    if (operation == "MakeDropSound") MakeDropSound();
    else return false;
    return true;
}

}  // namespace tw
