-- Every cover writes a token of its own with the job. When the connection to a server is lost
-- while the change is committed, the program reads the token back to find out whether the
-- change went in, instead of guessing.
ALTER TABLE CustomData ADD COLUMN save_token TEXT;
