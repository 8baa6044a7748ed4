# Writes the uninstaller's lines that delete the installed factory presets, one per preset file
# of the staged folder, so that presets a user put beside them stay:
#   cmake -DFOLDER=STAGED_PRESETS -DOUTPUT=FILE.nsh -P PresetRemoval.cmake
file(GLOB zolqjr_presets RELATIVE "${FOLDER}" "${FOLDER}/*.vstpreset")
set(zolqjr_lines "")
foreach(preset IN LISTS zolqjr_presets)
    string(APPEND zolqjr_lines "Delete \"$APPDATA\\VST3 Presets\\Quillmoor\\ZOLQjr\\${preset}\"\n")
endforeach()
file(WRITE "${OUTPUT}" "${zolqjr_lines}")
