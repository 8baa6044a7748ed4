-- Opens a saved session and prints each plug-in control as Ardour holds it, one line each:
-- "control NAME PLACE VALUE", PLACE being where the value lies on the control's range (0 to 1).
-- Environment: ZOLQJR_SESSION_FOLDER and ZOLQJR_SESSION_NAME.
AudioEngine:set_backend ("None (Dummy)", "", "")
local session = load_session (os.getenv ("ZOLQJR_SESSION_FOLDER"), os.getenv ("ZOLQJR_SESSION_NAME"))
assert (session, "the session cannot be opened")

-- Ardour asks an LV2 plug-in for its values once the session runs; the answers arrive in the
-- plug-in's next cycles.
assert (ARDOUR.LuaAPI.wait_for_process_callback (50, 20000), "the engine does not run")

for route in session:get_routes ():iter () do
	local index = 0
	while not route:nth_plugin (index):isnil () do
		local controls = route:nth_plugin (index):to_automatable ()
		for parameter in controls:all_automatable_params ():iter () do
			local control = controls:automation_control (parameter, false)
			local value = control:get_value ()
			print (string.format ("control %s %.9g %.9g", control:name ():match ("[^:]*$"),
			                      (value - control:lower ()) / (control:upper () - control:lower ()), value))
		end
		index = index + 1
	end
end
close_session ()
