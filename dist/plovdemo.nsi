; plovdemo.nsi -- the Windows installer, plovdemo-VERSION-setup.exe, made by
; tools/windows.sh with makensis:
;   makensis -DVERSION=0.1 -DSTAGE=FOLDER -DICON=plovdemo.ico -DOUTFILE=SETUP.exe dist/plovdemo.nsi
; STAGE holds what the zip holds: plovdemo.exe, plovdemo.com, plovdemo.scr,
; plovdemo-capture.exe and README.txt. It installs for the user who runs it,
; without administrator rights: into %LOCALAPPDATA%\Programs\PLOVDEMO, a
; Start-menu entry of the user's, and an entry under the user's installed
; programs (HKCU). The uninstaller removes all three. /S installs and
; uninstalls silently; /D=FOLDER (last on the command line) installs
; elsewhere. The section "Screensaver" (off unless ticked, or /SCREENSAVER
; on the command line) makes plovdemo.scr the user's screensaver, keeping
; the one before in HKCU\Software\PLOVDEMO; the uninstaller puts that back
; if ours is still the one chosen.
; 64-bit, as the programs are: a Windows that cannot run them refuses the
; installer itself.
Target amd64-unicode
!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "Sections.nsh"
!include "LogicLib.nsh"

!ifndef VERSION | STAGE | ICON | OUTFILE
  !error "makensis needs -DVERSION, -DSTAGE, -DICON and -DOUTFILE"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\PLOVDEMO"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SETTINGS_KEY "Software\PLOVDEMO"  ; the screensaver's settings (platform/win32/saver.cpp) too
; The files the installer puts in place, so that the uninstaller removes
; exactly those and then the folder, if nothing else is in it.
!macro PLOVDEMO_FILES DO
  ${DO} "plovdemo.exe"
  ${DO} "plovdemo.com"
  ${DO} "plovdemo.scr"
  ${DO} "plovdemo-capture.exe"
  ${DO} "README.txt"
!macroend

Name "PLOVDEMO ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\PLOVDEMO"
SetCompressor /SOLID lzma
ManifestDPIAware true
ManifestSupportedOS all
Icon "${ICON}"
UninstallIcon "${ICON}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "PLOVDEMO"
VIAddVersionKey /LANG=1033 "FileDescription" "PLOVDEMO ${VERSION} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "PLOVDEMO"
VIAddVersionKey /LANG=1033 "LegalCopyright" "No licence has been chosen yet"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\plovdemo.exe"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

!macro PUT NAME
  File "${STAGE}\${NAME}"
!macroend
!macro REMOVE NAME
  Delete "$INSTDIR\${NAME}"
!macroend

Section "PLOVDEMO" SEC_PROGRAMS
  SectionIn RO
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  !insertmacro PLOVDEMO_FILES "!insertmacro PUT"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\PLOVDEMO.lnk" "$INSTDIR\plovdemo.exe" "" "$INSTDIR\plovdemo.exe" 0 \
    SW_SHOWNORMAL "" "PLOVDEMO, a real-time audiovisual demo"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "PLOVDEMO"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "PLOVDEMO"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\plovdemo.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section /o "Screensaver" SEC_SAVER
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  StrCmp $0 "$INSTDIR\plovdemo.scr" +2 0
    WriteRegStr HKCU "${SETTINGS_KEY}" "PreviousScreensaver" $0
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$INSTDIR\plovdemo.scr"
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
SectionEnd

Function .onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/SCREENSAVER" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SEC_SAVER}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  ; Ours, still chosen: the one before comes back, or none.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  StrCmp $0 "$INSTDIR\plovdemo.scr" 0 saverDone
    ReadRegStr $1 HKCU "${SETTINGS_KEY}" "PreviousScreensaver"
    StrCmp $1 "" 0 +3
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
      Goto saverDone
    WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $1
  saverDone:
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  !insertmacro PLOVDEMO_FILES "!insertmacro REMOVE"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\PLOVDEMO.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
