-- Loads presets of the plug-in through Ardour's own preset calls, on a new session's stereo
-- track: the controls are set, optionally saved as a user preset, optionally moved, and the
-- presets named are then loaded one after the other. Prints "preset LABEL" for each preset
-- Ardour lists, "saved" when the save succeeds, and for each preset loaded "loaded LABEL"
-- followed by "control NAME PLACE VALUE" for each control as Ardour then holds it; "finished"
-- at the end.
-- Environment: ZOLQJR_SESSION_FOLDER, ZOLQJR_SESSION_NAME, ZOLQJR_PLUGIN_TYPE and
-- ZOLQJR_PLUGIN_ID as create-session.lua takes them; ZOLQJR_CONTROLS and ZOLQJR_MOVED
-- ("Compress=0.5 Timing=1"), where the controls go on Ardour's ranges before the save and
-- after it; ZOLQJR_SAVE_AS (optional), the user preset's name; ZOLQJR_LOAD, the presets to
-- load, separated by "|".
-- Line by line, so that the log of a run ended at its deadline shows how far it came.
io.stdout:setvbuf ("line")
AudioEngine:set_backend ("None (Dummy)", "", "")
local session = create_session (os.getenv ("ZOLQJR_SESSION_FOLDER"), os.getenv ("ZOLQJR_SESSION_NAME"), 48000)
assert (session, "the session cannot be created")

local track = session:new_audio_track (2, 2, nil, 1, "Programme", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true):front ()
local processor = ARDOUR.LuaAPI.new_plugin (session, os.getenv ("ZOLQJR_PLUGIN_ID"),
                                            ARDOUR.PluginType[os.getenv ("ZOLQJR_PLUGIN_TYPE")], "")
assert (not processor:isnil (), "Ardour does not find the plug-in")
track:add_processor_by_index (processor, 0, nil, true)
local plugin = processor:to_insert ():plugin (0)
local controls = processor:to_automatable ()

local function eachControl (action)
	for parameter in controls:all_automatable_params ():iter () do
		local control = controls:automation_control (parameter, false)
		action (control, control:name ():match ("[^:]*$"))
	end
end

-- Each control's new value, then cycles for the plug-in to take them.
local function setControls (text)
	local places = {}
	for name, place in (text or ""):gmatch ("(%w+)=([%d.]+)") do
		places[name] = tonumber (place)
	end
	eachControl (function (control, name)
		if places[name] then
			control:set_value (control:lower () + places[name] * (control:upper () - control:lower ()),
			                   PBD.GroupControlDisposition.NoGroup)
		end
	end)
	assert (ARDOUR.LuaAPI.wait_for_process_callback (20, 20000), "the engine does not run")
end

setControls (os.getenv ("ZOLQJR_CONTROLS"))
local saveAs = os.getenv ("ZOLQJR_SAVE_AS") or ""
if saveAs ~= "" and plugin:save_preset (saveAs).valid then
	print ("saved")
end
setControls (os.getenv ("ZOLQJR_MOVED"))

for preset in plugin:get_info ():get_presets (false):iter () do
	print ("preset " .. preset.label)
end

local function printControls ()
	eachControl (function (control, name)
		local value = control:get_value ()
		print (string.format ("control %s %.9g %.9g", name, (value - control:lower ()) / (control:upper () - control:lower ()),
		                      value))
	end)
end

for label in (os.getenv ("ZOLQJR_LOAD") or ""):gmatch ("[^|]+") do
	local preset = plugin:preset_by_label (label)
	if preset and plugin:load_preset (preset) then
		assert (ARDOUR.LuaAPI.wait_for_process_callback (20, 20000), "the engine does not run")
		print ("loaded " .. label)
		printControls ()
	end
end
close_session ()
print ("finished")
