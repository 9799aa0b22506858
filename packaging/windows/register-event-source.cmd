@echo off
rem Registers the event source cgidemo in the Application event log, with
rem cgidemo.exe beside this script as its message file, so the Event Viewer
rem shows the program's entries as they are written. Run it once, from a
rem Command Prompt opened with "Run as administrator"; run it again after
rem moving the folder.
setlocal
set "key=HKLM\SYSTEM\CurrentControlSet\Services\EventLog\Application\cgidemo"
set "exe=%~dp0cgidemo.exe"

if not exist "%exe%" goto no_program
rem Only an administrator may write below HKLM\SYSTEM: the first write
rem tells whether this prompt is elevated.
reg add "%key%" /f >nul 2>&1
if errorlevel 1 goto not_elevated
reg add "%key%" /v EventMessageFile /t REG_EXPAND_SZ /d "%exe%" /f >nul
if errorlevel 1 goto failed
reg add "%key%" /v TypesSupported /t REG_DWORD /d 7 /f >nul
if errorlevel 1 goto failed
echo register-event-source: the event source cgidemo is registered in the Application log,
echo with "%exe%" as its message file.
exit /b 0

:no_program
echo register-event-source: "%exe%" is missing: keep this script in the folder of cgidemo.exe. 1>&2
exit /b 2

:not_elevated
echo register-event-source: registering an event source needs an administrator. 1>&2
echo Open a Command Prompt with "Run as administrator" and run this script again. 1>&2
exit /b 5

:failed
echo register-event-source: writing %key% failed. 1>&2
exit /b 1
