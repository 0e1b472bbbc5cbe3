; The peer of the install benchmark: an NSIS installer of the same payload,
; solid LZMA with the dictionary of our package level, run with /S /D=<folder>.
; makensis -DPAYLOAD=<folder> -DOUTFILE=<exe> peer.nsi
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
SetCompressorDictSize 16
Name "Vesk"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Vesk"
RequestExecutionLevel admin

Section "Payload"
  SetOutPath "$INSTDIR"
  File /r "${PAYLOAD}\*.*"
  ; What a real installer of the product leaves behind, as ours does.
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\VeskNsis" "DisplayName" "Vesk"
  WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\VeskNsis" "UninstallString" "$INSTDIR\Uninstall.exe"
SectionEnd

Section "Uninstall"
  RMDir /r "$INSTDIR"
  DeleteRegKey HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\VeskNsis"
SectionEnd
