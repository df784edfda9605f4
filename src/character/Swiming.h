#pragma once

#include "character/CharacterAbility.h"

class Swiming : public CharacterAbility {
public:
    void Move() override;
};
