-- Creates a session with one stereo track holding the plug-in, sets its controls and saves it.
-- Environment: ZOLQJR_SESSION_FOLDER and ZOLQJR_SESSION_NAME; ZOLQJR_PLUGIN_TYPE (LV2 or VST3)
-- and ZOLQJR_PLUGIN_ID (the LV2 URI, the VST3 name); ZOLQJR_CONTROLS ("Compress=0.5 Timing=1"):
-- where each control goes on Ardour's own range for it, 0 at its lower end, 1 at its upper end;
-- ZOLQJR_AUTOMATION ("Compress=0:0,48000:1"), optional: an automation lane in Play mode for each
-- named control, its points given as a sample position and a place on the control's range.
AudioEngine:set_backend ("None (Dummy)", "", "")
local session = create_session (os.getenv ("ZOLQJR_SESSION_FOLDER"), os.getenv ("ZOLQJR_SESSION_NAME"), 48000)
assert (session, "the session cannot be created")

local track = session:new_audio_track (2, 2, nil, 1, "Programme", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true):front ()
local plugin = ARDOUR.LuaAPI.new_plugin (session, os.getenv ("ZOLQJR_PLUGIN_ID"),
                                         ARDOUR.PluginType[os.getenv ("ZOLQJR_PLUGIN_TYPE")], "")
assert (not plugin:isnil (), "Ardour does not find the plug-in")
track:add_processor_by_index (plugin, 0, nil, true)

local places = {}
for name, place in os.getenv ("ZOLQJR_CONTROLS"):gmatch ("(%w+)=([%d.]+)") do
	places[name] = tonumber (place)
end
local lanes = {}
for name, points in (os.getenv ("ZOLQJR_AUTOMATION") or ""):gmatch ("(%w+)=([%d.:,]+)") do
	lanes[name] = points
end
local controls = plugin:to_automatable ()
for parameter in controls:all_automatable_params ():iter () do
	local control = controls:automation_control (parameter, false)
	local name = control:name ():match ("[^:]*$")
	local function valueAt (place)
		return control:lower () + place * (control:upper () - control:lower ())
	end
	if places[name] then
		control:set_value (valueAt (places[name]), PBD.GroupControlDisposition.NoGroup)
	end
	if lanes[name] then
		local list = control:alist ()
		for sample, place in lanes[name]:gmatch ("(%d+):([%d.]+)") do
			list:editor_add (Temporal.timepos_t (tonumber (sample)), valueAt (tonumber (place)), false)
		end
		control:set_automation_state (ARDOUR.AutoState.Play)
	end
end

-- The plug-in takes the values in its next cycles; the state Ardour saves is the plug-in's own.
assert (ARDOUR.LuaAPI.wait_for_process_callback (20, 20000), "the engine does not run")
assert (session:save_state ("", false, false, false, false, false) == 0, "the session cannot be saved")
close_session ()
