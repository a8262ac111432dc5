/*
 * Compile-time text for the menu entries, in which each slash opens a deeper level:
 * "Tools/Files/Clear Cache" is Clear Cache, inside Files, inside Tools. The groups cover the data
 * records, file clean-up, transform tools, project creation, editor and IDE syncing, and UI
 * components. The constants are static, so they are read through the class name and need no
 * object.
 */
#pragma once

#include "Scripts/Data/IConst.h"

namespace com::varnel::data {

// Menu paths of the studio's editor commands ("%&c": the command's shortcut keys).
class BMenuItemPath : public IConst {
 public:
  static constexpr const char* DIvade_FBDATA = "DIVade/FBData";
  static constexpr const char* DIVade_DEBUGDATA = "DIVade/DebugData";
  static constexpr const char* DIVade_VARNELDATA = "DIVade/VarnelData";
  static constexpr const char* DIVade_NETWORKDATA = "DIVade/NetworkdData";
  static constexpr const char* DIVade_IDECONFIGDATA = "DIVade/IdeConfigData";
  static constexpr const char* DIVade_EDITORSETTINGSDATA = "DIVade/EditorSettingsData";

  static constexpr const char* DELETE_PRODUCT_FILES = "Tools/Files/Delete Product Files";
  static constexpr const char* CLEAR_CACHE = "Tools/Files/Clear Cache";
  static constexpr const char* FACTORY_DATA_RESET = "Tools/Files/Factory Data Reset";
  static constexpr const char* CLEAR_PREFS = "Tools/Files/Clear Prefs";

  // The shortcut after the last space is part of the same string, so a comparison with the bare
  // label "Copy Transform" does not match.
  static constexpr const char* COPY_TRANSFORM = "Tools/Transform Util/Copy Transform %&c";
  static constexpr const char* PASTE_TRANSFORM = "Tools/Transform Util/Paste Transform %&v";
  static constexpr const char* RESET_TRANSFORM = "Tools/Transform Util/Reset Transform %&r";
  static constexpr const char* BREAK_TEMPLATE_LINK = "Tools/Transform Util/Break Template Link";

  static constexpr const char* CREATE_NEW_PROJECT = "Tools/Create New Project";

  static constexpr const char* SYNC_EDITOR_SETTINGS_ME = "Tools/Sync/Editor Settings/Sync Me";
  static constexpr const char* SYNC_EDITOR_SETTINGS_DIVADE =
      "Tools/Sync/Editor Settings/Sync DIVade ";
  static constexpr const char* SYNC_IDE_CONFIG_ME = "Tools/Sync/IDE Config/Sync Me";
  static constexpr const char* SYNC_IDE_CONFIG_DIVADE = "Tools/Sync/IDE Config/Sync DIVade ";
  static constexpr const char* RESET_IDE_SOLUTION = "Tools/Sync/IDE Config/Reset Solution";

  static constexpr const char* UI_FRAME_LAYOUT_GROUP = "Layout/Varnel/FrameLayoutGroup";
  static constexpr const char* UI_FOCUSABLE_TEXT = "UI/Effects/Varnel/FocusableText";
  static constexpr const char* UI_GRADIENT = "UI/Effects/Varnel/Gradient";
  static constexpr const char* UI_OUTLINE = "UI/Effects/Varnel/Outline";
  static constexpr const char* UI_SLANT = "UI/Effects/Varnel/Slant";

 protected:
  // Protected, so that only a derived class can construct one; a derived class also inherits the
  // constants and can add its own beside them.
  BMenuItemPath() = default;
};

}  // namespace com::varnel::data
