-- Creates the soak test's session: a stereo track "Stereo" holding the VST3 and a mono track
-- "Mono" holding the mono LV2, both plug-ins at their defaults, the mono track panned hard
-- left (so the master bus's left channel carries it at unity), and saves it.
-- Environment: ZOLQJR_SESSION_FOLDER, ZOLQJR_SESSION_NAME and ZOLQJR_LV2_MONO_URI.
AudioEngine:set_backend ("None (Dummy)", "", "")
local session = create_session (os.getenv ("ZOLQJR_SESSION_FOLDER"), os.getenv ("ZOLQJR_SESSION_NAME"), 48000)
assert (session, "the session cannot be created")

local function addTrack (channels, name, id, type)
	local track = session:new_audio_track (channels, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
	                                       ARDOUR.TrackMode.Normal, true):front ()
	local plugin = ARDOUR.LuaAPI.new_plugin (session, id, type, "")
	assert (not plugin:isnil (), "Ardour does not find " .. id)
	assert (track:add_processor_by_index (plugin, 0, nil, true) == 0, "cannot insert " .. id)
	return track
end
addTrack (2, "Stereo", "ZOLQjr", ARDOUR.PluginType.VST3)
local mono = addTrack (1, "Mono", os.getenv ("ZOLQJR_LV2_MONO_URI"), ARDOUR.PluginType.LV2)
mono:pan_azimuth_control ():set_value (0, PBD.GroupControlDisposition.NoGroup)

assert (ARDOUR.LuaAPI.wait_for_process_callback (20, 20000), "the engine does not run")
assert (session:save_state ("", false, false, false, false, false) == 0, "the session cannot be saved")
close_session ()

