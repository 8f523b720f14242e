; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer of Velmora, Trasko and Linjo, made by scripts/windows.sh:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0 -DPORTABLE=DIR -DFILES=DIR -DICON=ICO
;            -DOUTFILE=FILE installer.nsi
; PORTABLE is the portable folder, ICON Velmora's icon; FILES holds uninstall-files.nsh, the uninstaller's list of
; that folder's files and folders, so that uninstalling removes exactly what was installed,
; and held-files.nsh, the check of each file an upgrade replaces.
; Per user by default, without administrator rights, into %LOCALAPPDATA%\Programs\Velmora;
; for all users (from an administrator) into Program Files, as chosen on its page or with
; /ALLUSERS (/CURRENTUSER is the default). /S installs and uninstalls silently. A copy that is
; installed already is upgraded where it lies, for whom it was installed: a second copy
; elsewhere is refused (status 4 when silent). Each uninstaller removes its own copy's
; registration and no other's.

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
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE FolderPageLeave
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
; The folder that /D= gave, else empty.
Var GivenFolder
; The folder of the copy installed already for the chosen users, else empty.
Var Registered
; The first file an upgrade cannot replace, else empty.
Var HeldFile

; A file that cannot be written stops the run, never skipped: a silent run then ends with a
; failing status instead of leaving old and new files side by side.
AllowSkipFiles off

; Velmora, Trasko and Linjo hold this name while they run (MarkRunning), in the namespace of
; all sessions, so that a program of another user's session counts too; programs of an
; earlier version hold it in their own session's. No file of theirs is replaced or removed
; until they have ended. Asked again until they have, or the run is given up; a silent run
; fails at once with status 3, having changed nothing.
!macro WaitForPrograms un
; Sets $0 to 1 where a program holds the name $1, else 0: a name that is there but not open
; to this user (access denied) is held too.
Function ${un}IsHeld
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w r1) p .r0 ?e'
  Pop $2
  ${If} $0 != 0
    System::Call 'kernel32::CloseHandle(p r0)'
    StrCpy $0 1
  ${ElseIf} $2 == 5
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
FunctionEnd

Function ${un}WaitForPrograms
  ${Do}
    StrCpy $1 "Global\Velmora.ProgramRunning"
    Call ${un}IsHeld
    ${If} $0 == 0
      StrCpy $1 "Velmora.ProgramRunning"
      Call ${un}IsHeld
    ${EndIf}
    ${If} $0 == 0
      ${Break}
    ${EndIf}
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

!macro NeedAdmin
  !insertmacro IsAdmin
  ${If} $1 != "Admin"
    MessageBox MB_ICONSTOP "Установка для всех пользователей требует прав администратора." /SD IDOK
    SetErrorLevel 740
    Quit
  ${EndIf}
!macroend

; The users the install is for: /ALLUSERS, /CURRENTUSER, or else those of the copy that is
; installed already (a copy for all users when the user has none of their own).
Function ChooseUsers
  StrCpy $AllUsers ""
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ALLUSERS" $1
  ${IfNot} ${Errors}
    StrCpy $AllUsers "/ALLUSERS"
  ${Else}
    ClearErrors
    ${GetOptions} $0 "/CURRENTUSER" $1
    ${If} ${Errors}
      ReadRegStr $2 HKCU "${UNINSTALL_KEY}" "InstallLocation"
      ReadRegStr $3 HKLM "${UNINSTALL_KEY}" "InstallLocation"
      ${If} $2 == ""
      ${AndIf} $3 != ""
      ${AndIf} ${FileExists} "$3\uninstall.exe"
        StrCpy $AllUsers "/ALLUSERS"
      ${EndIf}
    ${EndIf}
  ${EndIf}
  ${If} $AllUsers != ""
    ; Asked on the page where the install is not silent.
    ${If} ${Silent}
      !insertmacro NeedAdmin
    ${EndIf}
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

; $Registered: the folder of the copy installed for the chosen users, whose uninstaller is
; still there; else empty.
Function FindRegistered
  ReadRegStr $Registered SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $Registered != ""
  ${AndIfNot} ${FileExists} "$Registered\uninstall.exe"
    StrCpy $Registered ""
  ${EndIf}
FunctionEnd

; The folder to install into: the one given, else the installed copy's, else the default
; for the chosen users.
Function ChooseFolder
  Call FindRegistered
  ${If} $GivenFolder != ""
    StrCpy $INSTDIR $GivenFolder
  ${ElseIf} $Registered != ""
    StrCpy $INSTDIR $Registered
  ${ElseIf} $AllUsers != ""
    StrCpy $INSTDIR $EveryonesFolder
  ${Else}
    StrCpy $INSTDIR $UserFolder
  ${EndIf}
FunctionEnd

Function .onInit
  ; /CURRENTUSER is the default: for the user alone, into the user's programs.
  SetShellVarContext current
  StrCpy $UserFolder "$LOCALAPPDATA\Programs\Velmora"
  StrCpy $EveryonesFolder "$PROGRAMFILES64\Velmora"
  StrCpy $GivenFolder ""
  ${If} $INSTDIR != $UserFolder
    StrCpy $GivenFolder $INSTDIR
  ${EndIf}
  Call ChooseUsers
  Call WaitForPrograms
  Call ChooseFolder
  ; A second copy beside the installed one would take its registration and leave it without:
  ; a silent run refuses it, having changed nothing.
  ${If} ${Silent}
  ${AndIf} $Registered != ""
  ${AndIf} $INSTDIR != $Registered
    SetErrorLevel 4
    Quit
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
  ${Else}
    StrCpy $AllUsers ""
    SetShellVarContext current
  ${EndIf}
  Call ChooseFolder
FunctionEnd

; Another folder than the installed copy's: the copy there is upgraded, or the user chooses
; again.
Function FolderPageLeave
  ${If} $Registered != ""
  ${AndIf} $INSTDIR != $Registered
    MessageBox MB_YESNO|MB_ICONQUESTION \
      "Velmora уже установлена в папке «$Registered». Обновить её там?$\n$\nУстановка в другую папку оставила бы две копии, и одна из них осталась бы без удаления." \
      IDYES upgrade
    Abort
    upgrade:
    StrCpy $INSTDIR $Registered
  ${EndIf}
FunctionEnd

; Sets $HeldFile to the file of the installed copy named `name` where it cannot be opened
; for writing with no sharing: another program holds it, or it is protected.
!macro HeldFile name
  ${If} $HeldFile == ""
    System::Call 'kernel32::CreateFileW(w "$INSTDIR\${name}", i 0x40000000, i 0, p 0, i 3, i 0, p 0) p .r0 ?e'
    Pop $1
    ${If} $0 == -1
      ${If} $1 <> 2
      ${AndIf} $1 <> 3
        StrCpy $HeldFile "$INSTDIR\${name}"
      ${EndIf}
    ${Else}
      System::Call 'kernel32::CloseHandle(p r0)'
    ${EndIf}
  ${EndIf}
!macroend

; Every file an upgrade replaces can be replaced, before the first is: a file that cannot
; leaves the old copy whole. Asked again until it can, or given up; silently status 2.
Function WaitForFiles
  ${Do}
    StrCpy $HeldFile ""
    !include "${FILES}/held-files.nsh"
    !insertmacro HeldFile "uninstall.exe"
    ${If} $HeldFile == ""
      ${Break}
    ${EndIf}
    ${If} ${Silent}
      SetErrorLevel 2
      Quit
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Файл «$HeldFile» нельзя заменить: его держит открытым другая программа или он защищён от записи. Закройте её, затем повторите попытку; до тех пор ни один файл не будет изменён." \
      IDRETRY retry
    SetErrorLevel 2
    Quit
    retry:
  ${Loop}
FunctionEnd

Section "Velmora"
  ; Started again while the pages were shown: asked once more before any file is touched.
  Call WaitForPrograms
  Call WaitForFiles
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
  ; The uninstaller runs in place (_?=) and is waited for: the command ends with its status,
  ; 3 while a program runs, 0 once the copy is gone. It knows its users from its entry.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "https://velmora.org/"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "HelpLink" "https://velmora.org/"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; Explorer shows the new association at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Var OwnEntry

Function un.onInit
  ; The copy that removes the uninstaller run in place: once that process has ended.
  ${GetParameters} $2
  ClearErrors
  ${GetOptions} $2 "/CLEANUP=" $3
  ${IfNot} ${Errors}
    IntOp $3 $3 + 0
    System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r3) p .r4'
    ${If} $4 != 0
      System::Call 'kernel32::WaitForSingleObject(p r4, i 30000) i .r5'
      System::Call 'kernel32::CloseHandle(p r4)'
    ${EndIf}
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    SetErrorLevel 0
    Quit
  ${EndIf}
  ; For whom this copy was installed: the users whose entry names its folder. An entry that
  ; names another folder is another copy's, and stays.
  StrCpy $AllUsers ""
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${GetParameters} $2
  ClearErrors
  ${GetOptions} $2 "/ALLUSERS" $3
  ${IfNot} ${Errors}
    StrCpy $AllUsers "/ALLUSERS"
  ${ElseIf} $0 != $INSTDIR
  ${AndIf} $1 == $INSTDIR
    StrCpy $AllUsers "/ALLUSERS"
  ${EndIf}
  ${If} $AllUsers != ""
    !insertmacro IsAdmin
    ${If} $1 != "Admin"
      MessageBox MB_ICONSTOP "Velmora установлена для всех пользователей: удалить её может только администратор. Запустите удаление от имени администратора." /SD IDOK
      SetErrorLevel 740
      Quit
    ${EndIf}
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
  StrCpy $OwnEntry 0
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    StrCpy $OwnEntry 1
  ${EndIf}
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
  ; Run in place (the registered commands), the uninstaller holds its own file while it runs:
  ; a copy of it in the temporary folder removes it, and the folder, the moment it has ended.
  SetOutPath "$TEMP"
  ${If} $EXEDIR == $INSTDIR
    GetTempFileName $0
    CopyFiles /SILENT "$EXEPATH" $0
    System::Call 'kernel32::GetCurrentProcessId() i .r1'
    Exec '"$0" /S /CLEANUP=$1 _?=$INSTDIR'
  ${Else}
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
  ${EndIf}

  ; Only this copy's registration: another copy's names another folder.
  ReadRegStr $0 SHCTX "Software\Classes\${PROGID}\shell\open\command" ""
  ${If} $0 == '"$INSTDIR\velmora.exe" "%1"'
    ReadRegStr $0 SHCTX "Software\Classes\.vlp" ""
    ${If} $0 == "${PROGID}"
      DeleteRegKey SHCTX "Software\Classes\.vlp"
    ${Else}
      DeleteRegValue SHCTX "Software\Classes\.vlp\OpenWithProgids" "${PROGID}"
    ${EndIf}
    DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  ${EndIf}
  ReadRegStr $0 SHCTX "${TEXT_VERBS}\Velmora.Trasko\command" ""
  ${If} $0 == '"$INSTDIR\trasko.exe" "%1"'
    DeleteRegKey SHCTX "${TEXT_VERBS}\Velmora.Trasko"
  ${EndIf}
  ReadRegStr $0 SHCTX "${TEXT_VERBS}\Velmora.Linjo\command" ""
  ${If} $0 == '"$INSTDIR\linjo.exe" "%1"'
    DeleteRegKey SHCTX "${TEXT_VERBS}\Velmora.Linjo"
  ${EndIf}
  DeleteRegKey /ifempty SHCTX "${TEXT_VERBS}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\SystemFileAssociations\text"
  DeleteRegKey /ifempty SHCTX "Software\Classes\SystemFileAssociations"
  ${If} $OwnEntry == 1
    Delete "$SMPROGRAMS\Velmora.lnk"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ${EndIf}
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
