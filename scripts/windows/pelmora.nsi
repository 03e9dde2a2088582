; Pelmora's installer, made by scripts/windows/dist.sh:
;   makensis -INPUTCHARSET UTF8 -DVERSION=<version> -DFILES=files.nsh -DSIZE_KB=<size> -DOUTFILE=<setup.exe> pelmora.nsi
; FILES names every file of the installed folder (the zip's folder without options/), with the
; lines that install them and the lines that remove exactly them again.
;
; The user's data (options, lists, packages) lives in %APPDATA%\Pelmora, which an installed
; Pelmora uses because its own folder holds no options/. Nothing here touches it: uninstalling
; leaves it for the next install, as the user expects of a tool that keeps their shops' lists.

Unicode true
; A 64-bit installer: the programs are x64, and so the installer also runs on a Wine without
; 32-bit support.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"

Name "Pelmora"
Caption "Pelmora ${VERSION}"
BrandingText "Pelmora ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Pelmora"
ShowInstDetails show
ShowUninstDetails show

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Pelmora"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first language is the one a Windows of no listed language gets.
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

; The properties Windows shows for setup.exe; the file version needs four numbers.
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "Pelmora"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "Pelmora ${VERSION} setup"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "Pelmora"

!include "${FILES}"

Function .onInit
  SetRegView 64
  ; The shortcut is for everyone who uses the machine, as the Program Files folder is.
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Pelmora"
  !insertmacro PELMORA_INSTALL_FILES
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Pelmora.lnk" "$INSTDIR\pelmora.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Pelmora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Pelmora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\pelmora.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  ; Only the files the installer put there: a folder chosen by hand may hold others, and
  ; RMDir without /r leaves a folder that is not empty.
  !insertmacro PELMORA_UNINSTALL_FILES
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Pelmora.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
