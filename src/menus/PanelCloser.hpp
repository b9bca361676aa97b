// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A message panel's close button: hides the panel and shows again what the panel hid
// (the showroom's vehicle stand behind a purchase message).
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"

class PanelCloser : public fw::Behaviour {
    FW_COMPONENT(PanelCloser)
  public:
    fw::SceneObject* panel = nullptr;
    std::vector<fw::SceneObject*> showAgain;

    void Close();
};
