; The Windows installer: the VST3 into the common VST3 folder, where every Windows host looks,
; and its factory presets into the all-users VST3 preset folder; the Standalone app and the
; render tool under Program Files, with Start-menu entries and an uninstaller that removes all
; of it. Built by makensis from the Windows build (CMakeLists.txt
; beside this file), which defines VERSION, STAGE (the folder holding the files) and OUTFILE.
; Runs silently with /S.

; A 64-bit installer, like the programs it installs (Windows will not start it on a 32-bit system).
Target amd64-unicode
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include "MUI2.nsh"

Name "ZOLQ jr. ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quillmoor\ZOLQjr"
BrandingText "Quillmoor"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ZOLQjr"

!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "ZOLQ jr."
    SetOutPath "$INSTDIR"
    File "${STAGE}\ZOLQjr.exe"
    File "${STAGE}\zolqjr-render.exe"
    File "${STAGE}\LICENSE.txt"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    SetOutPath "$COMMONFILES64\VST3"
    File /r "${STAGE}\ZOLQjr.vst3"

    ; For all users: C:\ProgramData\VST3 Presets\VENDOR\PLUG-IN.
    SetOutPath "$APPDATA\VST3 Presets\Quillmoor\ZOLQjr"
    File "${STAGE}\VST3 Presets\Quillmoor\ZOLQjr\*.vstpreset"

    CreateDirectory "$SMPROGRAMS\Quillmoor"
    CreateShortcut "$SMPROGRAMS\Quillmoor\ZOLQjr.lnk" "$INSTDIR\ZOLQjr.exe"
    CreateShortcut "$SMPROGRAMS\Quillmoor\Uninstall ZOLQjr.lnk" "$INSTDIR\Uninstall.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "ZOLQ jr."
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Quillmoor"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there is removed; folders go only when they are left empty.
Section "Uninstall"
    RMDir /r "$COMMONFILES64\VST3\ZOLQjr.vst3"
    RMDir "$COMMONFILES64\VST3"

    !include "${STAGE}\preset-removal.nsh"
    RMDir "$APPDATA\VST3 Presets\Quillmoor\ZOLQjr"
    RMDir "$APPDATA\VST3 Presets\Quillmoor"
    RMDir "$APPDATA\VST3 Presets"

    Delete "$SMPROGRAMS\Quillmoor\ZOLQjr.lnk"
    Delete "$SMPROGRAMS\Quillmoor\Uninstall ZOLQjr.lnk"
    RMDir "$SMPROGRAMS\Quillmoor"

    Delete "$INSTDIR\ZOLQjr.exe"
    Delete "$INSTDIR\zolqjr-render.exe"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    RMDir "$INSTDIR\.."

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
