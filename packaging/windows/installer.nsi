; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer of Velmora, Trasko and Linjo, made by scripts/windows.sh:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0 -DPORTABLE=DIR -DFILES=DIR -DICON=ICO
;            -DOUTFILE=FILE installer.nsi
; PORTABLE is the portable folder, ICON Velmora's icon; FILES holds uninstall-files.nsh, the uninstaller's list of
; that folder's files and folders, so that uninstalling removes exactly what was installed.
; Per user by default, without administrator rights, into %LOCALAPPDATA%\Programs\Velmora;
; for all users (from an administrator) into Program Files, as chosen on its page or with
; /ALLUSERS (/CURRENTUSER is the default). /S installs and uninstalls silently.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "nsDialogs.nsh"

!define PRODUCT "Velmora"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora"
!define PROGID "Velmora.Project"
!define TEXT_VERBS "Software\Classes\SystemFileAssociations\text\shell"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Velmora"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка Velmora, Trasko и Linjo"
VIAddVersionKey /LANG=1049 "CompanyName" "Velmora developers"
VIAddVersionKey /LANG=1049 "LegalCopyright" "Velmora developers, GPL-3.0-or-later"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\velmora.exe"
; Started only when the user asks for it.
!define MUI_FINISHPAGE_RUN_NOTCHECKED
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${PORTABLE}\LICENSE.txt"
Page custom UsersPageShow UsersPageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Var AllUsers
Var UserFolder
Var EveryonesFolder
Var ForEveryone

; A file that cannot be written stops the run, never skipped: a silent run then ends with a
; failing status instead of leaving old and new files side by side.
AllowSkipFiles off

; Velmora, Trasko and Linjo hold this name while they run (MarkRunning): no file of theirs
; is replaced or removed until they have ended. Asked again until they have, or the run is
; given up; a silent run fails at once with status 3, having changed nothing.
!macro WaitForPrograms un
Function ${un}WaitForPrograms
  ${Do}
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Velmora.ProgramRunning") p .r0'
    ${If} $0 == 0
      ${Break}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r0)'
    ${If} ${Silent}
      SetErrorLevel 3
      Quit
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Velmora, Trasko или Linjo ещё запущены. Закройте их, затем повторите попытку; до тех пор ни один файл не будет изменён." \
      IDRETRY retry
    SetErrorLevel 3
    Quit
    retry:
  ${Loop}
FunctionEnd
!macroend
!insertmacro WaitForPrograms ""
!insertmacro WaitForPrograms "un."

; For all users only from an administrator; the registry keys then go to HKLM (SHCTX).
!macro IsAdmin
  UserInfo::GetAccountType
  Pop $1
!macroend

!macro ChooseUsers un
Function ${un}ChooseUsers
  StrCpy $AllUsers ""
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ALLUSERS" $1
  ${IfNot} ${Errors}
    !insertmacro IsAdmin
    ${If} $1 != "Admin"
      MessageBox MB_ICONSTOP "Установка для всех пользователей требует прав администратора." /SD IDOK
      SetErrorLevel 740
      Quit
    ${EndIf}
    StrCpy $AllUsers "/ALLUSERS"
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd
!macroend
!insertmacro ChooseUsers ""
!insertmacro ChooseUsers "un."

Function .onInit
  ; The folder that /D= gives stays; otherwise all users' programs go to Program Files.
  ; /CURRENTUSER is the default: for the user alone.
  SetShellVarContext current
  StrCpy $UserFolder "$LOCALAPPDATA\Programs\Velmora"
  StrCpy $EveryonesFolder "$PROGRAMFILES64\Velmora"
  Call ChooseUsers
  Call WaitForPrograms
  ${If} $AllUsers != ""
  ${AndIf} $INSTDIR == $UserFolder
    StrCpy $INSTDIR $EveryonesFolder
  ${EndIf}
FunctionEnd

; The choice of "for me" or "for everyone", as the command line's /ALLUSERS makes it.
Function UsersPageShow
  !insertmacro MUI_HEADER_TEXT "Для кого установить Velmora" \
    "Только для вас, без прав администратора, или для всех пользователей компьютера."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 0 100% 14u "Только для &меня"
  Pop $1
  ${NSD_CreateRadioButton} 0 20u 100% 14u "Для &всех пользователей — нужны права администратора"
  Pop $ForEveryone
  ${If} $AllUsers == ""
    ${NSD_Check} $1
  ${Else}
    ${NSD_Check} $ForEveryone
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function UsersPageLeave
  ${NSD_GetState} $ForEveryone $0
  ${If} $0 == ${BST_CHECKED}
    !insertmacro IsAdmin
    ${If} $1 != "Admin"
      MessageBox MB_ICONSTOP "Установка для всех пользователей требует прав администратора: запустите установку от имени администратора или выберите «Только для меня»."
      Abort
    ${EndIf}
    StrCpy $AllUsers "/ALLUSERS"
    SetShellVarContext all
    ${If} $INSTDIR == $UserFolder
      StrCpy $INSTDIR $EveryonesFolder
    ${EndIf}
  ${Else}
    StrCpy $AllUsers ""
    SetShellVarContext current
    ${If} $INSTDIR == $EveryonesFolder
      StrCpy $INSTDIR $UserFolder
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Velmora"
  ; Started again while the pages were shown: asked once more before any file is touched.
  Call WaitForPrograms
  SetOutPath "$INSTDIR"
  File /r /x Table.dec "${PORTABLE}/*"
  ; A code table that the user put beside the programs is the device's own: kept.
  SetOverwrite off
  File "${PORTABLE}/Table.dec"
  SetOverwrite on
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\Velmora.lnk" "$INSTDIR\velmora.exe"

  ; Projects open with Velmora and show its document icon.
  WriteRegStr SHCTX "Software\Classes\.vlp" "" "${PROGID}"
  WriteRegStr SHCTX "Software\Classes\.vlp\OpenWithProgids" "${PROGID}" ""
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "Проект Velmora"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" '"$INSTDIR\velmora.exe",1'
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\velmora.exe" "%1"'

  ; The converters in the menu of text files, never their default program.
  WriteRegStr SHCTX "${TEXT_VERBS}\Velmora.Trasko" "MUIVerb" "Перекодировать первую строку (Trasko)"
  WriteRegStr SHCTX "${TEXT_VERBS}\Velmora.Trasko" "Icon" '"$INSTDIR\trasko.exe",0'
  WriteRegStr SHCTX "${TEXT_VERBS}\Velmora.Trasko\command" "" '"$INSTDIR\trasko.exe" "%1"'
  WriteRegStr SHCTX "${TEXT_VERBS}\Velmora.Linjo" "MUIVerb" "Соединить строки (Linjo)"
  WriteRegStr SHCTX "${TEXT_VERBS}\Velmora.Linjo" "Icon" '"$INSTDIR\linjo.exe",0'
  WriteRegStr SHCTX "${TEXT_VERBS}\Velmora.Linjo\command" "" '"$INSTDIR\linjo.exe" "%1"'

  ; Apps & Features.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Velmora developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\velmora.exe",0'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  ${If} $AllUsers == ""
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  ${Else}
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" $AllUsers'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S $AllUsers'
  ${EndIf}
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "https://velmora.org/"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "HelpLink" "https://velmora.org/"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; Explorer shows the new association at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Function un.onInit
  Call un.ChooseUsers
  Call un.WaitForPrograms
FunctionEnd

; Sets $0 to 1 when the file $1 is the identity table that the installer put there, else 0.
Function un.IsShippedTable
  StrCpy $0 0
  ClearErrors
  FileOpen $2 $1 r
  ${If} ${Errors}
    Return
  ${EndIf}
  StrCpy $3 0
  ${Do}
    FileReadByte $2 $4
    ${If} ${Errors}
      ${Break}
    ${EndIf}
    ${If} $4 != $3
      ${Break}
    ${EndIf}
    IntOp $3 $3 + 1
  ${Loop}
  FileClose $2
  ${If} $3 == 256
    StrCpy $0 1
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Call un.WaitForPrograms
  !include "${FILES}/uninstall-files.nsh"
  ; The device's own table, put there by the user, stays with its folder.
  StrCpy $1 "$INSTDIR\Table.dec"
  Call un.IsShippedTable
  ${If} $0 == 1
    Delete "$INSTDIR\Table.dec"
  ${EndIf}
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\Velmora.lnk"
  ReadRegStr $0 SHCTX "Software\Classes\.vlp" ""
  ${If} $0 == "${PROGID}"
    DeleteRegKey SHCTX "Software\Classes\.vlp"
  ${Else}
    DeleteRegValue SHCTX "Software\Classes\.vlp\OpenWithProgids" "${PROGID}"
  ${EndIf}
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  DeleteRegKey SHCTX "${TEXT_VERBS}\Velmora.Trasko"
  DeleteRegKey SHCTX "${TEXT_VERBS}\Velmora.Linjo"
  DeleteRegKey /ifempty SHCTX "${TEXT_VERBS}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\SystemFileAssociations\text"
  DeleteRegKey /ifempty SHCTX "Software\Classes\SystemFileAssociations"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
